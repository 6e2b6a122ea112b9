#include "app/options.h"

#include <charconv>
#include <cmath>

namespace vep::app {

namespace {

bool TakeValue(const std::string& arg, const std::string& name, std::string& value) {
  const std::string prefix = name + "=";
  if (arg.rfind(prefix, 0) != 0) return false;
  value = arg.substr(prefix.size());
  return true;
}

std::optional<double> Seconds(const std::string& text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(value) || value <= 0 || value > 3600) return std::nullopt;
  return value;
}

OptionsResult Fail(std::string message) { return OptionsResult{std::nullopt, std::move(message)}; }

}  // namespace

OptionsResult ParseOptions(const std::vector<std::string>& args) {
  Options o;
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg.rfind("--", 0) != 0) break;
    if (arg == "--help") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--mono") {
      o.mono = true;
    } else if (TakeValue(arg, "--drive-a", value)) {
      if (value.empty()) return Fail("--drive-a needs a path");
      o.drive_a = value;
    } else if (TakeValue(arg, "--drive-b", value)) {
      if (value.empty()) return Fail("--drive-b needs a path");
      o.drive_b = value;
    } else if (TakeValue(arg, "--printer", value)) {
      if (value.empty()) return Fail("--printer needs a path");
      o.printer = value;
    } else if (TakeValue(arg, "--printer-timeout", value)) {
      auto seconds = Seconds(value);
      if (!seconds) return Fail("--printer-timeout needs a number of seconds from 0 to 3600, not '" + value + "'");
      o.printer_timeout = *seconds;
    } else if (TakeValue(arg, "--survey", value)) {
      if (value != "A" && value != "B" && value != "a" && value != "b") {
        return Fail("--survey takes A or B, not '" + value + "'");
      }
      o.survey = static_cast<char>(value[0] & ~0x20);
    } else if (TakeValue(arg, "--sound", value)) {
      if (value == "auto") {
        o.sound = SoundChoice::kAuto;
      } else if (value == "off") {
        o.sound = SoundChoice::kOff;
      } else {
        return Fail("--sound takes auto or off, not '" + value + "'");
      }
    } else {
      return Fail("unknown option '" + arg + "'");
    }
  }
  if (o.survey != 0 && (o.survey == 'A' ? o.drive_a : o.drive_b).empty()) {
    return Fail(std::string("--survey=") + o.survey + " needs --drive-" +
                static_cast<char>(o.survey | 0x20) + "=PATH");
  }
  for (; i < args.size(); ++i) {
    if (!o.command_tail.empty()) o.command_tail += ' ';
    o.command_tail += args[i];
  }
  return OptionsResult{o, ""};
}

std::string UsageText() {
  return "Usage: vep [OPTION]... [/OPTIONS]\n"
         "Makes labels for 3.5-inch diskettes and prints them on Epson FX and LQ printers.\n"
         "\n"
         "  --drive-a=PATH           drive A: is this disk image, floppy device or folder\n"
         "  --drive-b=PATH           drive B: likewise\n"
         "  --printer=PATH           where printed labels go (default lpt1.prn, appended to);\n"
         "                           a printer device such as /dev/usb/lp0 works too\n"
         "  --printer-timeout=SECONDS  how long a printer may refuse a byte (default 5)\n"
         "  --mono                   a monochrome display\n"
         "  --sound=auto|off         play the tones where there is a sound device (default auto)\n"
         "  --survey=A|B             survey that drive, print its totals and files and exit;\n"
         "                           needs no terminal\n"
         "  --help                   show this text and exit\n"
         "  --version                show the version and exit\n"
         "\n"
         "After the options, the program's own options, all in one word after a slash:\n"
         "  /PSDFT  P: Q LQ printer, R plain rules; S: label size 1-4 (5-9: the same, sound off);\n"
         "          D: drive A or B; F: U unsorted and unstacked, X unsorted, Z unstacked;\n"
         "          T: label style 1-7.     Example: vep --drive-a=disk.img /F3A\n";
}

}  // namespace vep::app
