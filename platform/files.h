// The file layer: existing regular files, opened without creating or blocking, locked, rewritten.
#ifndef KUMORIN_PLATFORM_FILES_H
#define KUMORIN_PLATFORM_FILES_H

#include <cstddef>

// Open's access.
enum FileAccess { FileReadOnly = 0, FileReadWrite = 1 };

// Which symbolic links Open follows on the way to a file.
enum FileLinks {
  // Every link, as the system would.
  FileLinksAny = 0,
  // Only a link that the user, root or the owner of the folder holding the link owns, checked for
  // each link on the way; any other one fails the open with FileLinkRefused. A link that another
  // user planted in a folder others may write is so never followed.
  FileLinksTrusted = 1
};

// Why an open failed; FileOpened when it did not.
enum FileFailure {
  FileOpened = 0,
  FileMissing,      // no such file, or a folder on the way is missing
  FileNotRegular,   // a folder, FIFO, device or socket, or a link to one
  FileLinkRefused,  // a link on the way that FileLinksTrusted does not follow
  FileDenied,       // no permission, or a read-only filesystem for FileReadWrite
  FileOtherError
};

// What Open found: why it failed, and which file it opened, for LeadsTo.
struct FileInfo {
  int Failure;
  unsigned long long Device;
  unsigned long long Inode;
};

// The calls of the file layer, one pointer each, so that a test can make any step fail or change
// the file between two steps; Files starts with the real ones. Every call is made
// on the open file itself, never on its name again, except LeadsTo.
struct FileCalls {
  // Opens an existing regular file: never creates one, never blocks (on a FIFO or a device), and
  // checks what it opened, not the name, before giving it. A file number >= 0; -1 with
  // info->Failure saying why. info may be null.
  int (*Open)(const char* path, int access, int links, FileInfo* info);
  // Takes the exclusive advisory lock (flock), trying for at most waitMs. 0 when taken; 1 when
  // another holder kept it all that time; -1 on any other failure.
  int (*Lock)(int file, int waitMs);
  // Reads up to size bytes from offset. The count read, smaller only at the end of the file; -1 on
  // failure.
  long long (*Read)(int file, void* bytes, std::size_t size, long long offset);
  // Writes all size bytes at offset. 0 when every byte was written; -1 otherwise.
  int (*Write)(int file, const void* bytes, std::size_t size, long long offset);
  // The file's length in bytes; -1 on failure.
  long long (*Size)(int file);
  // Cuts the file to size bytes. 0, or -1 on failure.
  int (*Cut)(int file, long long size);
  // Closes the file, which releases its lock. 0, or -1 when the close reported an error.
  int (*Close)(int file);
  // 1 when path, with the same links rule, still leads to the file Open described in info; 0 when
  // it leads elsewhere or nowhere.
  int (*LeadsTo)(const char* path, int links, const FileInfo* info);
};

extern FileCalls Files;

#endif
