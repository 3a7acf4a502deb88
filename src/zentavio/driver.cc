#include "zentavio/driver.h"

#include <cstring>

#include "platform/console/console.h"
#include "realconv/consolenum.h"
#include "zentavio/drawing.h"
#include "zentavio/loader.h"

namespace zentavio {

DriverState driver;

namespace {

constexpr int kUsageValueCount = 1000;

// "Zentavio  正規確率紙(確率グラフ紙)  (Vostrel 版 V1.1)"
constexpr char kTitleLine[] =
    "Zentavio  \x90\xb3\x8bK\x8am\x97\xa6\x8e\x86(\x8am\x97\xa6\x83O\x83\x89\x83t\x8e\x86)  "
    "(Vostrel \x94\xc5 V1.1)";

// " Zentavio  ヒストグラムと確率グラフ紙を描く"
constexpr char kUsage1[] =
    " Zentavio  \x83q\x83X\x83g\x83O\x83\x89\x83\x80\x82\xc6\x8am\x97\xa6\x83O\x83\x89\x83t"
    "\x8e\x86\x82\xf0\x95`\x82\xad";
// "           完全では無いが"
constexpr char kUsage2Before[] = "           \x8a\xae\x91S\x82\xc5\x82\xcd\x96\xb3\x82\xa2\x82\xaa";
// " データ扱える"
constexpr char kUsage2After[] =
    " \x83"
    "f\x81[\x83^\x88\xb5\x82\xa6\x82\xe9";
constexpr const char* kUsageRest[] = {
    "  How To Use : Zentavio DataFileName",
    // "  Data File Format 例"
    "  Data File Format \x97\xe1",
    "  ' main title     ",
    "  ' X-title        ",
    // "  40, 90, 5,1, 6,1' ヒストグラムの hmin, hmax, hdiv,hgdiv, hn_max,hndiv"
    "  40, 90, 5,1, 6,1' \x83q\x83X\x83g\x83O\x83\x89\x83\x80\x82\xcc hmin, hmax, hdiv,hgdiv, "
    "hn_max,hndiv",
    // "  40, 90, 5,  0.5 ' 確率グラフ紙の min, max, div, minPercent"
    "  40, 90, 5,  0.5 ' \x8am\x97\xa6\x83O\x83\x89\x83t\x8e\x86\x82\xcc min, max, div, minPercent",
    // "  42,50 62        ' data は , か空白で区切る"
    "  42,50 62        ' data \x82\xcd , \x82\xa9\x8b\xf3\x94\x92\x82\xc5\x8b\xe6\x90\xd8\x82\xe9",
    "",
    // "  hmin  :ヒストグラムの横軸の目盛り最少値"
    "  hmin  :\x83q\x83X\x83g\x83O\x83\x89\x83\x80\x82\xcc\x89\xa1\x8e\xb2\x82\xcc\x96\xda\x90\xb7"
    "\x82\xe8\x8d\xc5\x8f\xad\x92l",
    // "  hmax  :  横軸の目盛り最大値"
    "  hmax  :  \x89\xa1\x8e\xb2\x82\xcc\x96\xda\x90\xb7\x82\xe8\x8d\xc5\x91\xe5\x92l",
    // "  hdiv  :  横軸の目盛り分割単位"
    "  hdiv  :  \x89\xa1\x8e\xb2\x82\xcc\x96\xda\x90\xb7\x82\xe8\x95\xaa\x8a\x84\x92P\x88\xca",
    // "  hgdiv :  横軸の図分割単位"
    "  hgdiv :  \x89\xa1\x8e\xb2\x82\xcc\x90}\x95\xaa\x8a\x84\x92P\x88\xca",
    // "  hn_max:  縦軸最大値"
    "  hn_max:  \x8f"
    "c\x8e\xb2\x8d\xc5\x91\xe5\x92l",
    // "  hndiv :  縦軸の分割単位"
    "  hndiv :  \x8f"
    "c\x8e\xb2\x82\xcc\x95\xaa\x8a\x84\x92P\x88\xca",
    // "  minPercent: 確率グラフ紙の縦軸の最少目盛り"
    "  minPercent: \x8am\x97\xa6\x83O\x83\x89\x83t\x8e\x86\x82\xcc\x8f"
    "c\x8e\xb2\x82\xcc\x8d\xc5\x8f\xad\x96\xda\x90\xb7\x82\xe8",
    "",
    // "  HardCopy(ESC/P) をとるには、ビープ音の後、'H' をタイプする"
    "  HardCopy(ESC/P) \x82\xf0\x82\xc6\x82\xe9\x82\xc9\x82\xcd\x81"
    "A\x83r\x81[\x83v\x89\xb9\x82\xcc\x8c\xe3\x81"
    "A'H' \x82\xf0\x83^\x83"
    "C\x83v\x82\xb7\x82\xe9",
    // "  終了するには何かタイプする"
    "  \x8fI\x97\xb9\x82\xb7\x82\xe9\x82\xc9\x82\xcd\x89\xbd\x82\xa9\x83^\x83"
    "C\x83v\x82\xb7\x82\xe9",
    "",
};

void WriteLine(std::string_view text) {
  platform::ConsoleWrite(text);
  platform::ConsoleWrite("\r\n");
}

bool AsksForHelp(const char* argument) {
  return std::strcmp(argument, "H") == 0 || std::strcmp(argument, "h") == 0;
}

}  // namespace

void ShowUsage() {
  WriteLine(kUsage1);
  platform::ConsoleWrite(kUsage2Before);
  platform::ConsoleWrite(realconv::IntText(kUsageValueCount, 5));
  WriteLine(kUsage2After);
  for (const char* line : kUsageRest) WriteLine(line);
}

bool PrepareGraphs(std::span<const char* const> arguments) {
  driver = DriverState{};
  WriteLine(kTitleLine);
  if (arguments.empty() || AsksForHelp(arguments[0])) {
    ShowUsage();
    return false;
  }
  if (!LoadDataFile(arguments[0], driver.data)) {
    driver.exitStatus = kStatusLoadFailed;
    ShowUsage();
    return false;
  }
  DrawGraphs(driver.data);
  return true;
}

int RunZentavio(std::span<const char* const> arguments) {
  if (!PrepareGraphs(arguments)) return driver.exitStatus;
  ServeKeys();
  return kStatusNormal;
}

}  // namespace zentavio
