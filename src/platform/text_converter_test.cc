/*
 * Checks TextConverter with Windows-1252 and UTF-8 in both directions, the exact words naming the
 * first byte that cannot be converted, and the refusal of an unknown encoding. Also checks that
 * UnicodeText decodes only valid UTF-8 and folds case alike across scripts. The same cases run on
 * both builds, so their messages must agree word for word.
 */
#include "platform/text_converter.h"

#include <gtest/gtest.h>

#include "platform/unicode_text.h"

namespace tamboro {
namespace {

TEST(TextConverterTest, ReadsWindows1252) {
  std::string error;
  std::optional<TextConverter> code_page = TextConverter::Open("UTF-8", "WINDOWS-1252", &error);
  ASSERT_TRUE(code_page) << error;
  const struct {
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"Kick 1.wav", "Kick 1.wav"},
      {"\x80 \x8A \x9F", "\u20ac \u0160 \u0178"},  // the code page's own above 0x7F
      {"B\xe4ss dr\xfcm \xc9t\xe9 \xff", "B\u00e4ss dr\u00fcm \u00c9t\u00e9 \u00ff"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string out;
    // The empty case must succeed and leave `out` empty, with no flush output.
    EXPECT_TRUE(code_page->Convert(c.bytes, &out, &error)) << error;
    EXPECT_EQ(out, c.utf8);
  }
  std::optional<TextConverter> back = TextConverter::Open("WINDOWS-1252", "UTF-8", &error);
  ASSERT_TRUE(back) << error;
  std::string out;
  // The reverse direction must turn multibyte UTF-8 characters back into single code page bytes.
  EXPECT_TRUE(back->Convert("B\u00e4ss \u20ac", &out, &error)) << error;
  EXPECT_EQ(out, "B\xe4ss \x80");
}

// The same words on both builds: the first byte that cannot be read, and
// where. The five bytes Windows-1252 leaves undefined are refused though
// Windows itself would read them as control characters.
TEST(TextConverterTest, NamesTheFirstByteItCannotRead) {
  const struct {
    const char* to;
    const char* from;
    std::string text;
    std::string reason;
  } cases[] = {
      {"UTF-8", "WINDOWS-1252", "a\x81", "byte 0x81 at offset 1 cannot be read as WINDOWS-1252"},
      {"UTF-8", "WINDOWS-1252", "ab\x8d", "byte 0x8D at offset 2 cannot be read as WINDOWS-1252"},
      {"UTF-8", "WINDOWS-1252", "\x8f", "byte 0x8F at offset 0 cannot be read as WINDOWS-1252"},
      {"UTF-8", "WINDOWS-1252", "\xe4\x90", "byte 0x90 at offset 1 cannot be read as WINDOWS-1252"},
      {"UTF-8", "WINDOWS-1252", "\x9d\x81", "byte 0x9D at offset 0 cannot be read as WINDOWS-1252"},
      {"WINDOWS-1252", "UTF-8", "a\xc0\x80", "byte 0xC0 at offset 1 cannot be read as UTF-8"},
      {"WINDOWS-1252", "UTF-8", "ab\xe4\x41", "byte 0xE4 at offset 2 cannot be read as UTF-8"},
      {"WINDOWS-1252", "UTF-8", "ab\xe4\xb8", "byte 0xE4 at offset 2 starts a character that is cut short in UTF-8"},
      {"WINDOWS-1252", "UTF-8", "\u00e4\u0416", "byte 0xD0 at offset 2 cannot be read as UTF-8"},  // no byte for it
      {"WINDOWS-1252", "UTF-8", "\u00e4\u0081", "byte 0xC2 at offset 2 cannot be read as UTF-8"},
  };
  for (const auto& c : cases) {
    std::string error, out;
    // Each case opens its own converter for the direction it names.
    std::optional<TextConverter> converter = TextConverter::Open(c.to, c.from, &error);
    ASSERT_TRUE(converter) << error;
    EXPECT_FALSE(converter->Convert(c.text, &out, &error)) << c.reason;
    EXPECT_EQ(error, c.reason);
  }
  std::string error;
  // The reason must name the unknown encoding, whichever build's wording surrounds it.
  EXPECT_FALSE(TextConverter::Open("UTF-8", "NO-SUCH-CODE", &error));
  EXPECT_NE(error.find("NO-SUCH-CODE"), std::string::npos) << error;
}

TEST(UnicodeTextTest, DecodesOnlyUtf8AndFoldsTheCaseOfAnyScript) {
  std::string error;
  std::optional<UnicodeText> text = UnicodeText::Open(&error);
  ASSERT_TRUE(text) << error;
  std::u32string code_points;
  EXPECT_TRUE(text->Decode("a\u20ac\U0001F600", &code_points));
  EXPECT_EQ(code_points, (std::u32string{U'a', U'\u20ac', U'\U0001F600'}));
  EXPECT_TRUE(text->Decode("", &code_points));
  EXPECT_TRUE(code_points.empty());
  // Each of these is malformed UTF-8 in its own way. FoldCase decodes first, so it must refuse the
  // same text.
  for (const char* bad : {"\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "a\xe4\xb8", "\xe4"}) {
    EXPECT_FALSE(text->Decode(bad, &code_points)) << bad;
    EXPECT_FALSE(text->FoldCase(bad, &code_points)) << bad;
  }
  const struct {
    std::string a, b;
  } same[] = {
      {"B\u00c4SS DR\u00dcM.WAV", "b\u00e4ss dr\u00fcm.wav"},
      {"\u0423\u0414\u0410\u0420", "\u0443\u0434\u0430\u0440"},
      {"\u03a3\u039f\u039b\u039f", "\u03c3\u03bf\u03bb\u03bf"},
      {"\u00c9T\u00c9", "\u00e9t\u00e9"},
  };
  for (const auto& c : same) {
    std::u32string a, b;
    ASSERT_TRUE(text->FoldCase(c.a, &a) && text->FoldCase(c.b, &b)) << c.a;
    EXPECT_EQ(a, b) << c.a << " and " << c.b;
  }
  std::u32string a, b;
  // Folding removes only case: a letter with a mark stays distinct from the bare letter.
  ASSERT_TRUE(text->FoldCase("B\u00e4ss", &a) && text->FoldCase("Bass", &b));
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace tamboro
