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
#include "support/printer_stream.h"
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
    return {bytes.size(), pc::PrinterStatus::kAccepted};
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
  run.settings.PageLengthByte = PageLengthFor(run.settings.LabelSize);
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
  const int page = test::PageUnits(run.settings.PrinterType, run.settings.PageLengthByte);
  const int depth = test::Depth(measured);
  if (depth < 0 || depth > page) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Machine machine;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckFields(bytes);
  CheckLabel(bytes, machine);
  return 0;
}
