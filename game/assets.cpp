// Loading of the 31 images, the ten digit cells and the 8 sounds, in their fixed order.
#include "game/game.h"

namespace {

// The buffer count passed with every sound to LoadSoundHandle.
enum { SoundBuffers = 3 };

// Loads are not checked: a missing image draws nothing and a missing sound stays silent.
void LoadImages(ImageHandles& images) {
  // The order matches ImageFiles in bench/reference.cpp, so both benchmarks load the same files.
  images.BlockFace = LoadImageHandle("image/block-face.png");
  images.Stage = LoadImageHandle("image/stage.png");
  images.BlockClear = LoadImageHandle("image/block-clear.png");
  images.Line = LoadImageHandle("image/line.png");
  images.Cursor = LoadImageHandle("image/cursor.png");
  images.SSetu = LoadImageHandle("image/s_setu.png");
  images.SmallShutterLeft = LoadImageHandle("image/mshutter_L.png");
  images.SmallShutterRight = LoadImageHandle("image/mshutter_R.png");
  images.Title = LoadImageHandle("image/title.png");
  images.Select = LoadImageHandle("image/select.png");
  images.Select2 = LoadImageHandle("image/select2.png");
  images.Manual = LoadImageHandle("image/manual.png");
  images.ScoreBoard = LoadImageHandle("image/scoreboard.png");
  images.Shutter = LoadImageHandle("image/shutter.png");
  images.Shutter2 = LoadImageHandle("image/shutter2.png");
  images.Kousin = LoadImageHandle("image/kousin.png");
  images.Zan = LoadImageHandle("image/zan.png");
  images.FSetu = LoadImageHandle("image/f_setu.png");
  images.MSetu = LoadImageHandle("image/m_setu.png");
  images.YSetu = LoadImageHandle("image/y_setu.png");
  images.Sk = LoadImageHandle("image/sk.png");
  images.SkDone = LoadImageHandle("image/sk_c.png");
  images.TExit = LoadImageHandle("image/Texit.png");
  images.TScore = LoadImageHandle("image/Tscore.png");
  images.TStart = LoadImageHandle("image/Tstart.png");
  images.BadgeF = LoadImageHandle("image/fu.png");
  images.BadgeM = LoadImageHandle("image/mu.png");
  images.BadgeY = LoadImageHandle("image/ya.png");
  images.BadgeDemo = LoadImageHandle("image/de.png");
  images.ZPrompt = LoadImageHandle("image/Z.png");
  // number.png is cut into DigitCount cells, DigitCount across and 1 down, each DigitWidth x
  // DigitHeight, into images.Digits. DrawNumber indexes this array by digit value, so cell k must
  // show digit k. ScoreDigits keeps each index within 0..9.
  LoadImageCells("image/number.png", DigitCount, DigitCount, 1, DigitWidth, DigitHeight,
                 images.Digits);
}

// All eight sounds are loaded with the same SoundBuffers count; as with images, a failed load is
// not checked.
void LoadSounds(SoundHandles& sounds) {
  sounds.Cursor = LoadSoundHandle("sound/cursor33.wav", SoundBuffers);
  sounds.Confirm = LoadSoundHandle("sound/fall06.wav", SoundBuffers);
  sounds.Move = LoadSoundHandle("sound/se_hibikinomori_se_finger01.wav", SoundBuffers);
  sounds.Turn = LoadSoundHandle("sound/se_hibikinomori_se_sound11.wav", SoundBuffers);
  sounds.Clear = LoadSoundHandle("sound/se_hibikinomori_system49.wav", SoundBuffers);
  sounds.BigShutter = LoadSoundHandle("sound/goro05.wav", SoundBuffers);
  sounds.SmallShutter = LoadSoundHandle("sound/se_hibikinomori_se_door02.wav", SoundBuffers);
  sounds.RecordLabel = LoadSoundHandle("sound/se_hibikinomori_onepoint03.wav", SoundBuffers);
}

}  // namespace

// Images are loaded first, then sounds. game_play_frame.cpp calls this after StartKit succeeds and
// SetStartValues has run.
void LoadAssets(GameState& game) {
  LoadImages(game.Images);
  LoadSounds(game.Sounds);
}
