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
  if (!std::isfinite(value) || value < 0 || value > 3600) return std::nullopt;
  return value;
}

std::optional<int> WholeNumber(const std::string& text, int low, int high) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

OptionsResult Fail(std::string message) { return OptionsResult{std::nullopt, std::move(message)}; }

// --size, --style and --copies: a whole number in a range.
bool TakeNumber(const std::string& arg, const std::string& name, int low, int high,
                const std::string& what, int& value, std::string& error) {
  std::string text;
  if (!TakeValue(arg, name, text)) return false;
  if (auto number = WholeNumber(text, low, high)) {
    value = *number;
  } else {
    error = name + " takes " + what + " from " + std::to_string(low) + " to " +
            std::to_string(high) + ", not '" + text + "'";
  }
  return true;
}

// Takes one option of a batch; false when arg is none of them.
bool TakeBatchOption(const std::string& arg, BatchChoices& c, std::string& error) {
  if (arg == "--master") {
    c.master = true;
    return true;
  }
  if (arg == "--lq") {
    c.lq = true;
    return true;
  }
  return TakeNumber(arg, "--size", 1, 4, "a label size", c.size, error) ||
         TakeNumber(arg, "--style", 1, 6, "a label style", c.style, error) ||
         TakeNumber(arg, "--copies", 1, 99, "a number of labels", c.copies, error);
}

// The name of an option without its value: "--size" of "--size=2".
std::string OptionName(const std::string& arg) { return arg.substr(0, arg.find('=')); }

// The words after the options make the command tail, or a batch's disks.
OptionsResult Finish(Options o, std::vector<std::string> words, const std::string& batch_option) {
  if (o.help || o.version) return OptionsResult{o, ""};
  if (o.survey != 0 && (o.survey == 'A' ? o.drive_a : o.drive_b).empty()) {
    return Fail(std::string("--survey=") + o.survey + " needs --drive-" +
                static_cast<char>(o.survey | 0x20) + "=PATH");
  }
  if (!o.batch) {
    if (!batch_option.empty()) return Fail(batch_option + " goes only with --batch");
    for (const std::string& word : words) {
      if (!o.command_tail.empty()) o.command_tail += ' ';
      o.command_tail += word;
    }
    return OptionsResult{o, ""};
  }
  if (!o.drive_a.empty() || !o.drive_b.empty()) {
    return Fail("--batch puts each DISK in drive A: itself; leave out --drive-a and --drive-b");
  }
  if (words.empty()) return Fail("--batch needs at least one DISK: a disk image, device or folder");
  o.disks = std::move(words);
  o.command_tail = BatchCommandTail(o.choices);
  return OptionsResult{o, ""};
}

}  // namespace

OptionsResult ParseOptions(const std::vector<std::string>& args) {
  Options o;
  std::string batch_option;  // the first option that only a batch takes
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    std::string error;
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
    } else if (arg == "--batch") {
      o.batch = true;
    } else if (TakeBatchOption(arg, o.choices, error)) {
      if (!error.empty()) return Fail(error);
      if (batch_option.empty()) batch_option = OptionName(arg);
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
      if (!seconds)
        return Fail("--printer-timeout needs a number of seconds from 0 to 3600, not '" + value +
                    "'");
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
  return Finish(std::move(o),
                std::vector<std::string>(args.begin() + static_cast<long>(i), args.end()),
                batch_option);
}

std::string BatchCommandTail(const BatchChoices& choices) {
  // Printer, size, drive A:, "F" keeps the order of the files, style.
  return std::string("/") + (choices.lq ? 'Q' : 'F') + static_cast<char>('0' + choices.size) +
         "AF" + static_cast<char>('0' + choices.style);
}

std::string UsageText() {
  return "Usage: vep [OPTION]... [/OPTIONS]\n"
         "       vep --batch [BATCH OPTION]... [--printer=...] DISK...\n"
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
         "  --batch                  print the labels of each DISK (image, device or folder)\n"
         "                           in turn without the screen, answering every question\n"
         "                           as Enter would; one line per disk on standard error\n"
         "  --size=1-4               batch label size: 1 2 in. flat (default), 2 2 in.,\n"
         "                           3 2 7/8 in., 4 3 in. wraparound\n"
         "  --style=1-6              batch label style: 1 Logo + Notes + Files (default),\n"
         "                           2 Logo + Notes, 3 Logo + Files, 4 Notes + Files,\n"
         "                           5 Only Files, 6 Only Notes\n"
         "  --copies=N               batch labels per disk, 1-99 (default 1)\n"
         "  --master                 batch: the first label of each disk marked for the master\n"
         "  --lq                     batch: an LQ (24-pin) printer instead of FX\n"
         "  --help                   show this text and exit\n"
         "  --version                show the version and exit\n"
         "\n"
         "After the options, the program's own options, all in one word after a slash:\n"
         "  /PSDFT  P: Q LQ printer, R plain rules; S: label size 1-4 (5-9: the same, sound off);\n"
         "          D: drive A or B; F: U unsorted and unstacked, X unsorted, Z unstacked;\n"
         "          T: label style 1-7.     Example: vep --drive-a=disk.img /F3A\n";
}

}  // namespace vep::app
