#pragma once
// Where photos live and how they are named: D + "/ScreenShot" + "/" + n + ".png", with the time
// stamp of each under "ScreenShot_" + file name in the preferences store. The capture, the
// gallery and the share screen all go through these, so a name is built and recognised in one
// place only.
#include <optional>
#include <string>
#include <string_view>

namespace tresselle {

// D + "/ScreenShot".
std::string ScreenShotFolder();
// "{0}.png" of the number.
std::string ScreenShotFileName(int number);
// The folder + "/" + file name.
std::string ScreenShotPath(int number);
// "ScreenShot_" + file name: the photo's time-stamp key.
std::string ScreenShotKey(std::string_view fileName);
// D + "/ShareablePicture.png".
std::string ShareablePicturePath();

// The photo number of a file name written by the capture ("0.png", "17.png"); nothing for any
// other name ("007.png", "-1.png", "a.png", "1.PNG", "1.png.tmp", a number beyond int).
std::optional<int> PhotoNumberOfFileName(std::string_view fileName);

// The number the next photo takes, without storing it. Normally "ScreenshotNumber" + 1; when
// the stored value is missing, not an int, negative or the largest int, the folder is searched
// instead (one past the highest photo there, or the lowest free number when that too is taken).
// Never the number of a file that exists, so a capture never replaces an earlier photo.
int NextScreenShotNumber();

}  // namespace tresselle
