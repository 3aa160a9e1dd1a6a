// A minimal SDL2 program drawing the game's heaviest play frame at 60 Hz, for comparison; it
// shares only the game's layout numbers.
#include <SDL.h>
#include <SDL_mixer.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "game/game.h"

namespace {

// The 31 images, listed in the order game/assets.cpp loads them; every one is loaded, although
// DrawPlayFrame uses only four, so startup and memory cost cover the full set of images.
const char* const ImageFiles[] = {
    "block-face.png", "stage.png",      "block-clear.png", "line.png",    "cursor.png",
    "s_setu.png",     "mshutter_L.png", "mshutter_R.png",  "title.png",   "select.png",
    "select2.png",    "manual.png",     "scoreboard.png",  "shutter.png", "shutter2.png",
    "kousin.png",     "zan.png",        "f_setu.png",      "m_setu.png",  "y_setu.png",
    "sk.png",         "sk_c.png",       "Texit.png",       "Tscore.png",  "Tstart.png",
    "fu.png",         "mu.png",         "ya.png",          "de.png",      "Z.png",
    "number.png"};
// The eight sound files are loaded only when audio opens and are never played.
const char* const SoundFiles[] = {"cursor33.wav",
                                  "fall06.wav",
                                  "se_hibikinomori_se_finger01.wav",
                                  "se_hibikinomori_se_sound11.wav",
                                  "se_hibikinomori_system49.wav",
                                  "goro05.wav",
                                  "se_hibikinomori_se_door02.wav",
                                  "se_hibikinomori_onepoint03.wav"};
// Positions in ImageFiles: BadgeF = 25 is "fu.png" and Number = 30 is "number.png". ImageCount
// must equal the list's length of 31.
enum { BlockFace = 0, Stage = 1, Line = 3, BadgeF = 25, Number = 30, ImageCount = 31 };

// Returns nullptr when the file cannot be opened or decoded. On a little-endian machine,
// PNG_FORMAT_BGRA bytes (B, G, R, A) lie in memory as SDL_PIXELFORMAT_ARGB8888 expects.
SDL_Texture* LoadTexture(SDL_Renderer* renderer, const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
    return nullptr;
  }
  png.format = PNG_FORMAT_BGRA;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0) {
    return nullptr;
  }
  // The surface only borrows the pixel vector, so the texture must be made from it before the
  // vector is freed at return.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels.data(), static_cast<int>(png.width), static_cast<int>(png.height), 32,
      static_cast<int>(png.width) * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  SDL_FreeSurface(surface);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

// Draws the whole texture at its natural size, which is queried on every call.
void Copy(SDL_Renderer* renderer, SDL_Texture* texture, int x, int y) {
  int width = 0;
  int height = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
  const SDL_Rect target = {x, y, width, height};
  SDL_RenderCopy(renderer, texture, nullptr, &target);
}

// The digit image is one strip of cells, each DigitWidth wide. For example, digit 9 is read from x
// = 9 * DigitWidth.
void CopyDigit(SDL_Renderer* renderer, SDL_Texture* digits, int digit, int x, int y) {
  const SDL_Rect source = {DigitWidth * digit, 0, DigitWidth, DigitHeight};
  const SDL_Rect target = {x, y, DigitWidth, DigitHeight};
  SDL_RenderCopy(renderer, digits, &source, &target);
}

// The frame game_play_frame.cpp draws: opaque stage, mode badge, 14 rows x 8 columns = 112 block
// faces, the danger line, and the score shown as 9900.
void DrawPlayFrame(SDL_Renderer* renderer, SDL_Texture* const* images) {
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_SetTextureBlendMode(images[Stage], SDL_BLENDMODE_NONE);
  Copy(renderer, images[Stage], 0, 0);
  Copy(renderer, images[BadgeF], PlayBadgeX, PlayBadgeY);
  for (int row = 1; row < BoardRows; ++row) {
    for (int column = WellLeftColumn; column <= WellRightColumn; ++column) {
      Copy(renderer, images[BlockFace], CellPixels * column, CellPixels * row);
    }
  }
  Copy(renderer, images[Line], DangerLineX, StartDangerLine);
  for (int k = 0; k < 4; ++k) {
    CopyDigit(renderer, images[Number], k < 2 ? 9 : 0, PlayScoreX + DigitWidth * k, PlayScoreY);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  // Framebuffer acceleration off, with the software renderer below, keeps all drawing on the CPU.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("KUMORIN2013", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, 640, 480, SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    return 1;
  }
  // Failing audio is not fatal; the sounds are then skipped.
  const bool audio = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
  SDL_Texture* images[ImageCount] = {};
  for (int i = 0; i < ImageCount; ++i) {
    images[i] = LoadTexture(renderer, std::string("image/") + ImageFiles[i]);
  }
  std::vector<Mix_Chunk*> sounds;
  for (const char* name : SoundFiles) {
    if (audio) {
      sounds.push_back(Mix_LoadWAV((std::string("sound/") + name).c_str()));
    }
  }
  FrameMeter meter;
  // Frames are paced to fixed deadlines 1e9 / 60 ns apart. SDL_Delay truncates to whole
  // milliseconds. When drawing overruns, the wait is negative and no delay is made, so later
  // frames catch up.
  const double periodNs = 1e9 / 60.0;
  double deadline = static_cast<double>(WallNs());
  while (!MeterDone(meter, seconds)) {
    SDL_Event event;
    // Events are drained and ignored; only the meter ends the loop.
    while (SDL_PollEvent(&event) != 0) {
    }
    DrawPlayFrame(renderer, images);
    deadline += periodNs;
    const double wait = deadline - static_cast<double>(WallNs());
    if (wait > 0) {
      SDL_Delay(static_cast<Uint32>(wait / 1e6));
    }
    // Presenting after the delay puts each present near its deadline.
    SDL_RenderPresent(renderer);
    CountPresent(&meter);
  }
  PrintReport("reference", meter);
  for (Mix_Chunk* sound : sounds) {
    Mix_FreeChunk(sound);
  }
  for (SDL_Texture* image : images) {
    SDL_DestroyTexture(image);
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  if (audio) {
    Mix_CloseAudio();
  }
  SDL_Quit();
  return 0;
}
