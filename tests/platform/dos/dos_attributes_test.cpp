// What a DOS search mask admits.
#include "platform/dos/dos_attributes.h"

#include <gtest/gtest.h>


namespace vorna {
namespace {

TEST(DosAttributes, SearchMaskAdmitsNormalFilesAlwaysAndTheRestByBit) {
  // Combined values are the OR of the single bits: 0x12 is directory 0x10 with hidden 0x02, and
  // 0x23 is archive 0x20, hidden 0x02 and read-only 0x01.
  const std::uint8_t normal = 0x00, readOnly = 0x01, archive = 0x20, hidden = 0x02,
                     system = 0x04, directory = 0x10, hiddenDirectory = 0x12,
                     hiddenSystem = 0x06, readOnlyHiddenArchive = 0x23;
  struct Case {
    std::uint8_t mask;
    std::uint8_t attributes;
    bool admitted;
  };
  // Hidden, system and directory must each be allowed by the mask, while read-only and archive
  // never keep an entry out. So mask 0x02 admits 0x23, but refuses 0x06 because its system bit
  // 0x04 is not in the mask.
  const Case cases[] = {
      {0x00, normal, true},       {0x00, readOnly, true},      {0x00, archive, true},
      {0x00, 0x21, true},         {0x00, hidden, false},       {0x00, system, false},
      {0x00, directory, false},   {0x01, normal, true},        {0x01, readOnly, true},
      {0x21, hidden, false},      {0x10, directory, true},     {0x10, normal, true},
      {0x10, hiddenDirectory, false}, {0x10, hidden, false},   {0x02, hidden, true},
      {0x02, readOnlyHiddenArchive, true}, {0x02, hiddenSystem, false},
      {0x06, hiddenSystem, true}, {0x06, directory, false},    {0x16, hiddenDirectory, true},
      {0x37, hiddenDirectory, true}, {0x37, 0x37, true},
      // A volume-label bit makes it a label search, and there are no labels.
      {0x08, normal, false},      {0x18, directory, false},    {0x3F, normal, false},
      {0x08, 0x08, false},
  };
  // The casts to int make a failure print numbers, as a std::uint8_t would be streamed as a
  // character.
  for (const Case& c : cases)
    EXPECT_EQ(searchMaskAdmits(c.mask, c.attributes), c.admitted)
        << "mask " << int(c.mask) << " attributes " << int(c.attributes);
}

}  // namespace
}  // namespace vorna
