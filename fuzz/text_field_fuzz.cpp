// Feeds arbitrary file contents to the text-field reader: every read must
// end, move forward, and give fields of at most 255 characters that hold no
// line end. Read as a logo file, the same bytes must leave the label within
// its page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "label/composition.h"
#include "label/logo.h"
#include "pc/pc.h"
#include "run/printer_tables.h"
#include "run/run.h"
#include "text/text_field.h"

namespace {

using namespace vep;

class NoKeys : public pc::KeySource {
 public:
  void Pump(std::vector<pc::Key>&) override {}
};

class KeptPrinter : public pc::PrinterSink {
 public:
  explicit KeptPrinter(std::string* bytes) : bytes_(bytes) {}
  pc::PrinterWrite Write(std::string_view bytes) override {
    bytes_->append(bytes);
    return {bytes.size()};
  }
  std::string Name() const override { return "kept"; }

 private:
  std::string* bytes_;
};

// One PC for every input; each input gets a fresh run on it.
struct Machine {
  Machine() {
    pc = std::make_unique<pc::Pc>(
        pc::Devices{clock, keys, display, sound, std::make_unique<KeptPrinter>(&printed)});
  }
  pc::VirtualClock clock;
  NoKeys keys;
  pc::NullDisplay display;
  pc::SilentSpeaker sound;
  std::string printed;
  std::unique_ptr<pc::Pc> pc;
};

void CheckFields(std::string_view bytes) {
  text::TextFile file(bytes);
  std::size_t fields = 0;
  while (std::optional<std::string> field = text::ReadTextField(file)) {
    if (field->size() > text::kMaxFieldLength) std::abort();
    if (field->find_first_of("\r\n") != std::string::npos) std::abort();
    // Each field takes at least one byte of the file, or the reader is stuck.
    if (++fields > file.text().size()) std::abort();
  }
  if (!file.AtEnd()) std::abort();
}

// The printer code that starts at a position of the stream: the longest entry
// that matches, or 0.
int CodeAt(std::string_view stream, std::size_t at) {
  int best = 0;
  for (int i = 1; i <= kPrinterCodes; ++i) {
    std::string_view code = kPrinterCode[static_cast<std::size_t>(i)];
    if (stream.substr(at).starts_with(code) &&
        (best == 0 || code.size() >= kPrinterCode[static_cast<std::size_t>(best)].size())) {
      best = i;
    }
  }
  return best;
}

// How far the label's line ends move the paper before its form feed, in the
// units of ESC "3". Only for a stream whose text holds no control bytes.
int Depth(std::string_view stream) {
  int spacing = 0;
  int depth = 0;
  for (std::size_t i = 0; i < stream.size();) {
    const int code = CodeAt(stream, i);
    if (code == FormFeed) return depth;
    if (code != 0) {
      std::string_view bytes = kPrinterCode[static_cast<std::size_t>(code)];
      if (bytes.size() == 3 && bytes[1] == '3') spacing = static_cast<std::uint8_t>(bytes[2]);
      const bool number = code == SelectColour || code == PageLengthLines;
      i += bytes.size() + (number ? 1 : 0);
      continue;
    }
    if (stream[i] == '\n') depth += spacing;
    ++i;
  }
  return depth;
}

std::string PrintLabel(Run& run, Machine& machine) {
  machine.printed.clear();
  const label::AbortCheck go_on = [] { return false; };
  if (run.settings.LabelSize == 1) {
    label::PrintFlatLabel(run, go_on);
  } else {
    label::PrintWrapLabel(run, go_on);
  }
  return machine.printed;
}

// The logo's own bytes go to the printer as the user wrote them, so the label
// is measured with plain letters in their place: the fuzzed label must match
// it byte for byte but where the logo stands, and there it adds no line end.
// The first byte picks one of the 24 layouts that print a logo, which keeps a
// run short and lets the fuzzer steer to each.
void CheckLabel(std::string_view bytes, Machine& machine) {
  if (bytes.empty()) return;
  const int layout = static_cast<std::uint8_t>(bytes[0]) % 24;
  Run run(*machine.pc, "");
  LoadPrinterCode(run.tables);
  LoadLayoutTables(run.tables);
  run.settings.PrinterType = layout < 12 ? kFx : kLq;
  run.settings.LabelSize = layout % 12 / 3 + 1;
  run.settings.LabelStyle = layout % 3 + 1;
  const int size = run.settings.LabelSize;
  run.settings.PageLengthByte = size <= 2 ? 16 : (size == 3 ? 23 : 24);
  label::SelectLayout(run);
  run.label.title = "FUZZ";

  label::LoadLogoFrom(run, bytes);
  const std::string fuzzed = PrintLabel(run, machine);
  for (std::string& line : run.logo) line = std::string(line.size(), 'x');
  const std::string measured = PrintLabel(run, machine);
  if (fuzzed.size() != measured.size()) std::abort();
  for (std::size_t i = 0; i < fuzzed.size(); ++i) {
    if (fuzzed[i] != measured[i] && (fuzzed[i] == '\r' || fuzzed[i] == '\n')) std::abort();
  }
  const int page = run.settings.PageLengthByte * (run.settings.PrinterType == kFx ? 216 : 180) / 8;
  if (Depth(measured) > page) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Machine machine;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckFields(bytes);
  CheckLabel(bytes, machine);
  return 0;
}
