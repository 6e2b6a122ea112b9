/*
 * Checks the catalogue that CatalogueDisk makes from one disk image. Images are built with known
 * contents, and some are then patched, cut short or given a bad sector. The result is compared
 * with the fixture or with what mattrib, mdir and sha1sum say of the same image, after both sides
 * have been brought to one text form. Sets are compared where order does not matter, lists and
 * joined text where it does. The tests that patch bytes rest on the fixed layout of a 1.44 MB
 * FAT12 diskette: root directory at sector 19, cluster 2 at sector 33.
 */
#include "catalogue/disk_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "support/fixture_image.h"
#include "support/spoilt_image.h"
#include "support/temp_dir.h"

namespace vep {
namespace {

using test::Dir;
using test::File;
using test::FixtureImage;

// The FAT's every entry as mattrib lists it: "::/PATH" (each name its long
// name where it has one) and the attribute letters of its flags.
std::set<std::string> MattribEntries(const std::string& image) {
  // A set drops the order of the lines and folds equal ones together, so the test that uses it
  // checks the file and directory counts separately.
  std::set<std::string> entries;
  std::istringstream lines(test::RunTool("mattrib -/ -i " + test::Quote(image) + " ::/"));
  for (std::string line; std::getline(lines, line);) {
    const auto path = line.find("::/");
    if (path == std::string::npos || line.size() == path + 3) continue;  // the root itself
    std::string letters;
    // The letters are looked for only before "::/", because an R, H, S or A in the path would
    // otherwise count as a flag. They are gathered in the same fixed order as in CatalogueEntries,
    // so equal flags give equal text whatever order the tool prints them in.
    for (char letter : {'R', 'H', 'S', 'A'}) {
      if (line.substr(0, path).find(letter) != std::string::npos) letters += letter;
    }
    entries.insert(line.substr(path) + " " + letters);
  }
  return entries;
}

// The same of a catalogue.
std::set<std::string> CatalogueEntries(const catalogue::DiskCatalogue& whole) {
  std::set<std::string> entries;
  for (const catalogue::Entry& e : whole.entries) {
    // The entry's directory is a path without a backslash at either end, and empty for the root.
    // "LEVEL1\LEVEL2" becomes "::/LEVEL1/LEVEL2/", while a root entry keeps the bare "::/" and
    // gets no second slash.
    std::string path = "::/" + e.directory;
    for (char& c : path) c = c == '\\' ? '/' : c;
    if (!e.directory.empty()) path += '/';
    entries.insert(path + (e.long_name.empty() ? e.name : e.long_name) + " " + [&] {
      std::string letters;
      if (e.attributes & 0x01) letters += 'R';
      if (e.attributes & 0x02) letters += 'H';
      if (e.attributes & 0x04) letters += 'S';
      if (e.attributes & 0x20) letters += 'A';
      return letters;
    }());
  }
  return entries;
}

// Hidden, system and read-only directories, boot files, long names, and a
// tree twelve levels deep, a file at each level.
FixtureImage Collectors() {
  // The directories here need names that fit 8.3. The catalogue gives a directory path in short
  // names but mattrib gives it in long ones, so a directory with a long name would make the two
  // sets differ for the files in it. Long names are therefore used for files in the root only.
  std::vector<test::FixtureItem> items = {File("IO.SYS", "io", "+h +s +r"),
                                          File("MSDOS.SYS", "dos", "+h +s +r"),
                                          Dir("HID", "+h"),
                                          File("HID/IN.TXT"),
                                          Dir("SYS", "+s"),
                                          File("SYS/IN.TXT"),
                                          Dir("RO", "+r"),
                                          File("RO/IN.TXT"),
                                          Dir("ARC", "+a"),
                                          File("ARC/IN.TXT"),
                                          Dir("PLAIN"),
                                          File("PLAIN/IN.TXT"),
                                          File("A long file name.text", "long"),
                                          File("Caf\xC3\xA9 menu for the whole week.doc", "menu")};
  std::string path;
  for (int level = 1; level <= 12; ++level) {
    // The path gains one name a turn: LEVEL1, then LEVEL1/LEVEL2, up to twelve names. The
    // directory goes into the list before the file that lies in it.
    path += (path.empty() ? "" : "/") + std::string("LEVEL") + std::to_string(level);
    items.push_back(Dir(path));
    items.push_back(File(path + "/AT" + std::to_string(level) + ".TXT"));
  }
  return FixtureImage(items).Label("COLLECTION");
}

TEST(CatalogueDisk, ListsEveryEntryOfTheFatWithItsAttributesAsMattribDoes) {
  test::TempDir dir;
  test::UnchangedImages unchanged;
  const std::string image = unchanged.Watch(test::BuildImage(Collectors(), dir.path()));
  const catalogue::DiskCatalogue whole = catalogue::CatalogueDisk(image, {}, {});
  EXPECT_EQ(whole.disk.status, "ok");
  EXPECT_EQ(CatalogueEntries(whole), MattribEntries(image));
  // Two boot files, five IN.TXT, two files with long names and one AT file for each of twelve
  // levels make 21. The 17 directories are HID, SYS, RO, ARC and PLAIN and the twelve levels.
  // Hidden and system entries count like others; the volume label counts as neither.
  EXPECT_EQ(whole.disk.file_count, 2 + 5 + 2 + 12);
  EXPECT_EQ(whole.disk.directory_count, 5 + 12);
  EXPECT_EQ(whole.disk.volume, "COLLECTION");
}

TEST(CatalogueDisk, ADirectoryComesBeforeWhatItHoldsAndTheLongNameBesideTheShortOne) {
  test::TempDir dir;
  const std::string image = test::BuildImage(
      FixtureImage({Dir("Old letters"), File("Old letters/To the bank.txt", "x")}), dir.path());
  const catalogue::DiskCatalogue whole = catalogue::CatalogueDisk(image, {}, {});
  ASSERT_EQ(whole.entries.size(), 2u);
  EXPECT_TRUE(whole.entries[0].is_directory);
  // The short name drops the space, takes the first six letters in capitals and adds ~1: "Old
  // letters" gives OLDLET~1.
  EXPECT_EQ(whole.entries[0].name, "OLDLET~1");
  EXPECT_EQ(whole.entries[0].long_name, "Old letters");
  // The directory of an entry is given by its short name, even where the directory has a long one.
  EXPECT_EQ(whole.entries[1].directory, "OLDLET~1");
  EXPECT_EQ(whole.entries[1].name, "TOTHEB~1.TXT");
  EXPECT_EQ(whole.entries[1].long_name, "To the bank.txt");
}

TEST(CatalogueDisk, OnLabelMarksTheEntriesTheSurveyShowed) {
  test::TempDir dir;
  const std::string image =
      test::BuildImage(FixtureImage({File("SHOWN.TXT"), File("HIDDEN.TXT", "h", "+h"), Dir("SUB"),
                                     File("SUB/SHOWN.TXT")}),
                       dir.path());
  catalogue::ShownEntries shown;
  shown.Add("", "SHOWN.TXT");
  shown.Add("SUB", "SHOWN.TXT");
  shown.Add("", "SUB");
  // The entries go in out of listing order, the root's SUB after the file inside it; Sort is
  // called once, after the last Add and before the catalogue uses them.
  shown.Sort();
  const catalogue::DiskCatalogue whole = catalogue::CatalogueDisk(image, shown, {});
  std::vector<std::pair<std::string, bool>> marks;
  for (const auto& e : whole.entries) marks.emplace_back(e.directory + "|" + e.name, e.on_label);
  // HIDDEN.TXT was not added, so it is catalogued but unmarked. The two files named SHOWN.TXT are
  // told apart by their directory.
  EXPECT_EQ(
      marks,
      (std::vector<std::pair<std::string, bool>>{
          {"|SHOWN.TXT", true}, {"|HIDDEN.TXT", false}, {"|SUB", true}, {"SUB|SHOWN.TXT", true}}));
}

TEST(CatalogueDisk, GivesTheFormatOfEachDisketteSize) {
  test::TempDir dir;
  const struct {
    int kb;
    const char* format;
  } cases[] = {{360, "360 KB, 40 x 2 x 9"},
               {720, "720 KB, 80 x 2 x 9"},
               {1440, "1.44 MB, 80 x 2 x 18"},
               {2880, "2.88 MB, 80 x 2 x 36"}};
  for (const auto& c : cases) {
    const std::string image =
        test::BuildImage(FixtureImage({File("A.TXT")}).Size(c.kb), dir.path());
    const catalogue::DiskCatalogue whole = catalogue::CatalogueDisk(image, {}, {});
    EXPECT_EQ(whole.disk.format, c.format);
    EXPECT_EQ(whole.disk.image_bytes, std::uint64_t(c.kb) * 1024);
  }
}

// The offset of the root directory entry called name (11 bytes, padded) of a
// 1.44 MB image made by mkfs.fat.
std::size_t RootEntry(const std::string& bytes, const std::string& name) {
  // One boot sector and two FATs of nine sectors come before the root directory, which puts it at
  // byte 9,728.
  const std::size_t root = 19 * 512;
  // The root has 224 entries of 32 bytes, 14 sectors in all, so the data area begins at sector 33.
  // An entry's name is its first 11 bytes, without a dot, which is why callers pass it padded with
  // spaces.
  for (std::size_t at = root; at < root + 224 * 32; at += 32) {
    if (bytes.compare(at, 11, name) == 0) return at;
  }
  // The failure is recorded but the test goes on with offset 0, so after this message later
  // failures of the same test mean little.
  ADD_FAILURE() << name << " not in the root";
  return 0;
}

TEST(CatalogueDisk, ADirectoryOffTheVolumeIsUnreadableAndTheDiskDamaged) {
  test::TempDir dir;
  const std::string image = test::BuildImage(
      FixtureImage({Dir("GONE"), File("GONE/IN.TXT"), File("KEPT.TXT")}), dir.path());
  std::string bytes = test::FileBytes(image);
  const std::size_t gone = RootEntry(bytes, "GONE       ");
  // Bytes 26 and 27 of an entry hold its first cluster, low byte first. The clusters of this
  // volume run from 2 to 2,848, so 0xFF0 (4,080) leads nowhere.
  bytes[gone + 26] = '\xF0';  // cluster 0xFF0, past the last of 2,847
  bytes[gone + 27] = '\x0F';
  test::WriteFile(image, bytes);
  const catalogue::DiskCatalogue whole = catalogue::CatalogueDisk(image, {}, {});
  EXPECT_EQ(whole.disk.status, "damaged");
  // The bad directory keeps its own entry, marked unreadable. IN.TXT can no longer be reached and
  // is not listed, and the listing goes on with KEPT.TXT.
  ASSERT_EQ(whole.entries.size(), 2u);
  EXPECT_EQ(whole.entries[0].name, "GONE");
  EXPECT_FALSE(whole.entries[0].readable);
  EXPECT_EQ(whole.entries[1].name, "KEPT.TXT");
  EXPECT_TRUE(whole.entries[1].readable);
}

TEST(CatalogueDisk, ADirectoryThatLeadsBackIntoItselfIsListedOnce) {
  test::TempDir dir;
  const std::string image =
      test::BuildImage(FixtureImage({Dir("LOOP"), Dir("LOOP/INNER")}), dir.path());
  std::string bytes = test::FileBytes(image);
  const std::size_t loop = RootEntry(bytes, "LOOP       ");
  // INNER's entry, the third of LOOP's cluster, points back at LOOP.
  const std::size_t cluster = static_cast<unsigned char>(bytes[loop + 26]);
  // Cluster 2 is sector 33, and the entries "." and ".." fill the first 64 bytes of the directory.
  // For cluster 3 this gives 34 x 512 + 64 = 17,472. The assertion below stops the test before it
  // patches a wrong place.
  const std::size_t inner = (33 + cluster - 2) * 512 + 2 * 32;
  ASSERT_EQ(bytes.substr(inner, 11), "INNER      ");
  bytes[inner + 26] = bytes[loop + 26];
  bytes[inner + 27] = bytes[loop + 27];
  test::WriteFile(image, bytes);
  const catalogue::DiskCatalogue whole = catalogue::CatalogueDisk(image, {}, {});
  // INNER now holds what LOOP holds, INNER among it. A walk that followed it would never end; the
  // listing stops at INNER's own entry.
  ASSERT_EQ(whole.entries.size(), 2u);
  EXPECT_EQ(whole.entries[1].directory, "LOOP");
  EXPECT_EQ(whole.entries[1].name, "INNER");
}

TEST(CatalogueDisk, ADiskKeptInTwoFormatsHasOneHashThatOfItsRawSectors) {
  test::TempDir dir;
  test::UnchangedImages unchanged;
  const std::string raw = unchanged.Watch(test::BuildImage(
      FixtureImage({File("README.TXT", "read me"), Dir("SUB"), File("SUB/A.DAT", "a")}), dir.path(),
      "disk.img"));
  // The -k keeps disk.img beside disk.img.gz, since the loop below reads the raw image as well as
  // the two made from it.
  test::RunTool("cd " + test::Quote(dir.path()) +
                " && dsktrans -otype imd disk.img disk.imd >/dev/null && gzip -k disk.img");
  // The tool prints the hash, 40 hex digits, and then the file name, which is cut off here.
  const std::string sha1 = test::RunTool("sha1sum " + test::Quote(raw)).substr(0, 40);
  for (const std::string& kept : {raw, dir / "disk.imd", dir / "disk.img.gz"}) {
    const catalogue::DiskCatalogue whole = catalogue::CatalogueDisk(kept, {}, {});
    EXPECT_EQ(whole.disk.sha1, sha1) << kept;
    EXPECT_EQ(whole.disk.image_bytes, 1474560u) << kept;
    EXPECT_EQ(whole.entries.size(), 3u) << kept;
  }
}

TEST(CatalogueDisk, AnImageCutShortIsReadAsFarAsItGoesAsMdirReadsIt) {
  test::TempDir dir;
  const std::string image = test::BuildImage(
      FixtureImage({File("SMALL.TXT", "small"), File("BIG.BIN", std::string(1200000, 'b')),
                    Dir("SUB"), File("SUB/AFTER.TXT", "after")}),
      dir.path());
  // The cut falls inside BIG.BIN, which needs 2,344 sectors of which fewer than 1,953 are left.
  // The FATs and the root directory lie in the first 33 sectors, so the names in the root can
  // still be read.
  std::filesystem::resize_file(image, 1000000);
  const std::string mdir = test::RunTool("mdir -/ -b -i " + test::Quote(image) + " ::/");
  const catalogue::DiskCatalogue whole =
      catalogue::CatalogueDisk(image, {}, catalogue::CatalogueOptions{true});
  EXPECT_EQ(whole.disk.status, "damaged");
  std::string listed;
  std::vector<std::string> unreadable;
  for (const catalogue::Entry& e : whole.entries) {
    // This rebuilds mdir's bare listing, short names with a slash after a directory, so one
    // comparison covers names, paths and order.
    listed += "::/" + (e.directory.empty() ? "" : e.directory + "/") + e.name +
              (e.is_directory ? "/" : "") + "\n";
    if (!e.readable) unreadable.push_back(e.name);
  }
  EXPECT_EQ(listed, mdir);
  // BIG.BIN's last clusters are gone, and SUB, made after it, is gone whole.
  EXPECT_EQ(unreadable, (std::vector<std::string>{"BIG.BIN", "SUB"}));
  EXPECT_EQ(mdir.find("AFTER.TXT"), std::string::npos);
  EXPECT_EQ(whole.entries[0].sha1.size(), 40u) << "SMALL.TXT lies within the image";
}

// An archive cut short inside its image: the sectors lost do not read. The
// image's hashing reads every sector, so the file that runs into the lost
// part is unreadable and the disk damaged, with checksums or without.
TEST(CatalogueDisk, AFileWhoseSectorsDoNotReadMakesTheDiskDamaged) {
  test::TempDir dir;
  test::BuildImage(
      FixtureImage({File("SMALL.TXT", "small"), File("BIG.BIN", std::string(1200000, 'b')),
                    File("EMPTY.TXT", "")}),
      dir.path(), "disk.img");
  // Stored without compression, the archive's first 700,000 bytes hold nearly as many bytes of the
  // image. SMALL.TXT lies near the start and survives, while BIG.BIN runs past the cut. The zip's
  // central directory stands at the end of the file and is lost with it.
  test::RunTool("cd " + test::Quote(dir.path()) +
                " && zip -q -0 whole.zip disk.img && head -c 700000 whole.zip > cut.zip");
  const std::string cut = dir / "cut.zip#disk.img";
  const catalogue::DiskCatalogue listed = catalogue::CatalogueDisk(cut, {}, {});
  EXPECT_EQ(listed.disk.status, "damaged");
  EXPECT_EQ(listed.disk.sha1, "") << "the image is not read whole";
  ASSERT_EQ(listed.entries.size(), 3u);
  EXPECT_FALSE(listed.entries[1].readable) << listed.entries[1].name;
  const catalogue::DiskCatalogue read =
      catalogue::CatalogueDisk(cut, {}, catalogue::CatalogueOptions{true});
  EXPECT_EQ(read.disk.status, "damaged");
  ASSERT_EQ(read.entries.size(), 3u);
  EXPECT_TRUE(read.entries[0].readable);
  EXPECT_EQ(read.entries[0].sha1.size(), 40u);
  EXPECT_FALSE(read.entries[1].readable) << read.entries[1].name;
  EXPECT_EQ(read.entries[1].sha1, "");
  EXPECT_TRUE(read.entries[2].readable) << "EMPTY.TXT has no sector to lose";
}

// A sector that an IMD or Teledisk file marks bad leaves out only what it
// holds: the file on it is unreadable, a directory in it is unreadable and
// its entries are not listed, and the disk is damaged, without the image's
// hashes, checksums asked for or not.
TEST(CatalogueDisk, ABadSectorOfAnImdOrTelediskImageLeavesOutOnlyWhatItHolds) {
  test::TempDir dir;
  const std::string raw =
      test::BuildImage(FixtureImage({File("A.TXT", "a"), File("B.BIN", std::string(5000, 'b')),
                                     Dir("SUB"), File("SUB/C.TXT", "c")}),
                       dir.path(), "disk.img");
  // The image must be sound before a sector is spoilt, or the damage found below would prove
  // nothing.
  ASSERT_EQ(catalogue::CatalogueDisk(raw, {}, {}).disk.status, "ok");
  const struct {
    const char* bad;
    std::vector<std::string> listed;  // "NAME" or "NAME!" for one unreadable
  } cases[] = {{"B.BIN", {"A.TXT", "B.BIN!", "SUB", "C.TXT"}}, {"SUB", {"A.TXT", "B.BIN", "SUB!"}}};
  for (const auto& c : cases) {
    for (test::SectorFormat format : {test::SectorFormat::kImd, test::SectorFormat::kTeledisk}) {
      // Only one sector is marked bad. B.BIN has ten (5,000 bytes in clusters of 512), and losing
      // the first makes the whole file unreadable.
      const std::string image = test::BuildImageWithBadSector(
          raw, format, test::FirstSectorOf(raw, c.bad), test::SectorFault::kDataError, dir.path(),
          format == test::SectorFormat::kImd ? "bad.imd" : "bad.td0");
      for (bool checksums : {false, true}) {
        const std::string what = image + " " + c.bad + (checksums ? " checksums" : "");
        const catalogue::DiskCatalogue read =
            catalogue::CatalogueDisk(image, {}, catalogue::CatalogueOptions{checksums});
        EXPECT_EQ(read.disk.status, "damaged") << what;
        EXPECT_EQ(read.disk.sha1, "") << what;
        std::vector<std::string> listed;
        for (const catalogue::Entry& e : read.entries) {
          listed.push_back(e.name + (e.readable ? "" : "!"));
          if (checksums && !e.is_directory) {
            // With checksums asked for, a file has a hash exactly when it is readable.
            EXPECT_EQ(e.sha1.empty(), !e.readable) << e.name;
          }
        }
        EXPECT_EQ(listed, c.listed) << what;
      }
    }
  }
}

TEST(CatalogueDisk, AnUnreadableOrForeignDiskIsARecordWithTheReason) {
  test::TempDir dir;
  // This is 20,000 bytes of one letter: no boot sector, and not even a whole number of sectors.
  test::WriteFile(dir / "text.img", std::string(20000, 'Z'));
  const catalogue::DiskCatalogue foreign = catalogue::CatalogueDisk(dir / "text.img", {}, {});
  EXPECT_EQ(foreign.disk.status, "not a FAT diskette");
  EXPECT_EQ(foreign.disk.image_bytes, 20000u) << "its size and hashes are still given";
  EXPECT_EQ(foreign.disk.sha1.size(), 40u);
  const catalogue::DiskCatalogue missing = catalogue::CatalogueDisk(dir / "none.img", {}, {});
  EXPECT_NE(missing.disk.status.find("no such file"), std::string::npos) << missing.disk.status;
  // The second number asks for 32-bit FAT entries, on a volume of 40,000 KB. The status names the
  // kind of volume instead of the general "not a FAT diskette".
  const std::string fat32 = test::BuildImage(FixtureImage().Size(40000, 32), dir.path(), "32.img");
  EXPECT_EQ(catalogue::CatalogueDisk(fat32, {}, {}).disk.status, "FAT32 volume, not a diskette");
  // An image that is formatted but holds no entries has a status of its own and does not count as
  // "ok".
  const std::string blank = test::BuildImage(FixtureImage(), dir.path());
  EXPECT_EQ(catalogue::CatalogueDisk(blank, {}, {}).disk.status, "blank");
}

}  // namespace
}  // namespace vep
