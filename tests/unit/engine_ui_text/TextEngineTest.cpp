/*
 * Checks how text becomes glyphs, from the catalogue that names the font files, through the chains
 * of faces loaded from them, to measured and rendered runs. Most tests draw the same text in two
 * ways and compare the ink, so they need no stored pictures and no fixed pixel widths. Expected
 * widths are measured from the text's own words for the same reason. The engine is one shared
 * instance that keeps a loaded chain under its name, so a name used with other files elsewhere
 * would give back the first chain. The catalogue's parser is tested on JSON text alone, without
 * any font.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/ui/text/FontCatalog.h"
#include "engine/ui/text/TextEngine.h"

namespace tt::ui {
namespace {

namespace fs = std::filesystem;

// Must stay above the two paths built from it: globals of one source file are initialised from top
// to bottom.
const fs::path kAssets = fs::path(TT_BINARY_DIR) / "assets";
const std::string kDotGothic = (kAssets / "fonts/DotGothic16-Regular.ttf").string();
const std::string kUnifont = (kAssets / "fonts/unifont.otf").string();

// The ink of a rendered run, cut to the rectangle that holds any coverage, so that two runs laid
// out with different line metrics can be compared glyph for glyph.
struct Ink {
  int width = 0, height = 0;
  // One coverage byte per pixel, row after row, width * height in all.
  std::vector<uint8_t> alpha;
  // Compares the size as well as the bytes, so a 2 x 3 ink never equals a 3 x 2 one. Two empty
  // inks are equal, which is why a test that expects equality should also know that something was
  // drawn.
  bool operator==(const Ink&) const = default;
};

Ink Crop(const RenderedText& r) {
  // The bounds start inside out: the first inked pixel is below both minima and above both maxima,
  // so it sets all four. Without any ink x1 stays -1, the sign of an empty result.
  int x0 = r.width, y0 = r.height, x1 = -1, y1 = -1;
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x)
      if (r.alpha[static_cast<size_t>(y * r.width + x)] > 0) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  Ink ink;
  if (x1 < 0) return ink;
  // Both bounds are inclusive, hence the + 1: ink in columns 3 to 7 is 5 wide.
  ink.width = x1 - x0 + 1;
  ink.height = y1 - y0 + 1;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) ink.alpha.push_back(r.alpha[static_cast<size_t>(y * r.width + x)]);
  return ink;
}

// First and last column with ink among the rows [rowBegin, rowEnd).
std::pair<int, int> InkColumns(const RenderedText& r, int rowBegin, int rowEnd) {
  // Rows without ink give {width, -1}, first greater than last. The row range is clamped to the
  // picture, so a caller may ask for more rows than there are.
  int first = r.width, last = -1;
  for (int y = std::max(0, rowBegin); y < std::min(r.height, rowEnd); ++y)
    for (int x = 0; x < r.width; ++x)
      if (r.alpha[static_cast<size_t>(y * r.width + x)] > 0)
        first = std::min(first, x), last = std::max(last, x);
  return {first, last};
}

class TextEngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Runs once before the first test of the suite, and the chains stay in the shared engine
    // afterwards. A failure here shows the loader's own message.
    std::string error;
    ASSERT_TRUE(LoadFontChains(TextEngine::Get(), kAssets.string(), &error)) << error;
  }
  // Null when no chain of that name is loaded.
  static const FontChain* Chain(const char* name) { return TextEngine::Get().Chain(name); }
  // A chain of one face alone, to see what that face draws without the rest of its chain.
  static const FontChain* Single(const std::string& name, const std::string& file) {
    // The name decides what comes back: a second load under it returns the first chain and ignores
    // the file. Each test name here is therefore tied to one file wherever it is used.
    std::string error;
    const FontChain* c = TextEngine::Get().LoadChain({name, {file}}, &error);
    EXPECT_NE(c, nullptr) << error;
    return c;
  }
  static TextMetrics Measure(std::string_view text, const char* chain = kPixelChain, int size = 16,
                             int wrap = 0) {
    // Takes the chain by name, whereas Render takes a pointer, so that Render can also draw with
    // the single-face chains. A wrap of 0 means no wrapping.
    TextRequest r;
    r.utf8 = text;
    r.font = Chain(chain);
    r.pixelSize = size;
    r.wrapWidth = wrap;
    return TextEngine::Get().Measure(r);
  }
  static RenderedText Render(std::string_view text, const FontChain* chain, int size = 16, int wrap = 0,
                             TextAlign align = TextAlign::Left, float spacing = 1.0f) {
    TextRequest r;
    r.utf8 = text;
    r.font = chain;
    r.pixelSize = size;
    r.wrapWidth = wrap;
    r.align = align;
    r.lineSpacing = spacing;
    // Starts empty, and the result of the call is not looked at: a text that cannot be drawn shows
    // up as a picture without ink.
    RenderedText out;
    TextEngine::Get().Render(r, out);
    return out;
  }
};

// ---------------------------------------------------------------------------------------------
// Font chains

TEST_F(TextEngineTest, ALetterTheFirstFaceLacksIsDrawnByTheNextFaceNotAsABox) {
  const FontChain* pixel = Chain(kPixelChain);
  const FontChain* dotOnly = Single("test.dotgothic", kDotGothic);
  const FontChain* uniOnly = Single("test.unifont", kUnifont);
  for (char32_t c : {U'ą', U'ř', U'ğ', U'ś'}) {
    std::string utf8;
    // Encodes the letter as two UTF-8 bytes, which holds for U+0080 to U+07FF. For ą, U+0105, the
    // upper bits are 4 and the lower six are 5, giving C4 85.
    if (c < 0x800) utf8 = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    SCOPED_TRACE(utf8);
    ASSERT_FALSE(TextEngine::Get().HasGlyph(*dotOnly, c))
        << "the fixture needs a letter the pixel face lacks";
    EXPECT_TRUE(TextEngine::Get().HasGlyph(*pixel, c));
    const Ink fromChain = Crop(Render(utf8, pixel));
    // Needed before the comparison below, which two empty inks would pass.
    EXPECT_GT(fromChain.width, 0);
    EXPECT_EQ(fromChain, Crop(Render(utf8, uniOnly))) << "drawn by the second face";
    EXPECT_NE(fromChain, Crop(Render(utf8, dotOnly))) << "not the first face's missing-glyph box";
  }
}

TEST_F(TextEngineTest, ASkippedRangeIsDrawnByTheNextFaceThatHasIt) {
  // The pixel chain's first face has Cyrillic, but full-width: the catalogue sends it further down.
  const FontChain* pixel = Chain(kPixelChain);
  const FontChain* dotOnly = Single("test.dotgothic", kDotGothic);
  const FontChain* uniOnly = Single("test.unifont", kUnifont);
  // Proves that the first face could draw the letter. Otherwise the fall to the next face would
  // come from a missing glyph and say nothing about the skipped range.
  ASSERT_TRUE(TextEngine::Get().HasGlyph(*dotOnly, U'Ж'));
  EXPECT_EQ(Crop(Render("Ж", pixel)), Crop(Render("Ж", uniOnly)));
  EXPECT_NE(Crop(Render("Ж", pixel)), Crop(Render("Ж", dotOnly)));
  EXPECT_EQ(Measure("Два").width, Measure("abc").width) << "as wide as three Latin letters";
  // Outside the skipped ranges the first face still draws.
  EXPECT_EQ(Crop(Render("a", pixel)), Crop(Render("a", dotOnly)));

  std::string error;
  // The third member holds one list of ranges for each file, so the outer braces are the files and
  // the inner ones the ranges of the single file. The range covers all of Unicode, which leaves
  // the chain without any usable glyph although the face has an 'a'.
  const FontChain* skipAll =
      TextEngine::Get().LoadChain({"test.skip-everything", {kDotGothic}, {{CodeRange{0, 0x10FFFF}}}}, &error);
  ASSERT_NE(skipAll, nullptr) << error;
  EXPECT_FALSE(TextEngine::Get().HasGlyph(*skipAll, U'a'));
}

// A word whose letters the first face only partly has (Polish, Czech, Turkish in the pixel font) is
// drawn whole by the face that has them all, and the number after it goes with it; the other words
// of the line keep the first face, on one baseline.
TEST_F(TextEngineTest, AWordIsDrawnByOneFaceAndTheNumberAfterItByTheSame) {
  const FontChain* pixel = Chain(kPixelChain);
  const FontChain* uniOnly = Single("test.unifont", kUnifont);
  struct Case {
    const char* text;
    const char* faces;  // per code point: 0 the pixel face, 1 Unifont, ' ' either (a space)
  } cases[] = {
      {"ařa", "111"},
      {"Zażółć 12", "111111 11"},
      {"Etap 3 z 15", "0000 0 0 00"},
      {"Poziom ś1 abc", "000000 11 000"},
      {"Część: 2.", "111111 11"},
      {"Şarkı 7", "11111 1"},
  };
  for (const Case& c : cases) {
    // One face index comes back per code point, not per byte: "ařa" is four bytes but three
    // entries. The text is decoded to code points to line up with it, and both lengths are
    // asserted before anything is indexed.
    const std::vector<int> faces = TextEngine::Get().FacesOf(*pixel, c.text);
    const std::u32string cps = CodePoints(c.text);
    ASSERT_EQ(faces.size(), cps.size()) << c.text;
    ASSERT_EQ(std::string(c.faces).size(), cps.size()) << c.text;
    for (size_t i = 0; i < cps.size(); ++i) {
      if (c.faces[i] == ' ') continue;
      // Turns the digit into a number, so '1' expects face 1.
      EXPECT_EQ(faces[i], c.faces[i] - '0') << c.text << " at " << i;
    }
  }
  // The fallen-back word is the second face's ink, on the line's one baseline.
  const RenderedText mixed = Render("ařa", pixel);
  // A line of the same length drawn by the first face alone. Equal heights show that a word from
  // another face does not make its line taller.
  const RenderedText plain = Render("aaa", pixel);
  ASSERT_GT(mixed.width, 0);
  EXPECT_EQ(mixed.height, plain.height);
  EXPECT_EQ(Crop(mixed), Crop(Render("ařa", uniOnly)));
}

TEST_F(TextEngineTest, EachChainCoversTheScriptsItIsFor) {
  struct Case {
    const char* chain;
    // UTF-32, so that each element is one whole code point and the loop below can walk to the
    // closing zero without decoding. The spaces between the groups are checked like the letters.
    const char32_t* text;
  };
  const Case cases[] = {
      {kPixelChain,
       U"AZaz09Ąąćęłńóśźż ČčĎďĚěŇňŘřŠšŤťŮůŽž ÇçĞğİıÖöŞşÜü ÆæØøÅå ÁáÉéÍíÑñÚú¿¡ ÀàÂâÊêÎîÔôŒœÙùÛûŸÿ ÃãÕõ"},
      {kPixelChain, U"АаБбЖжЩщЫыЭэЮюЯяЁё"},
      {kCjkChain, U"简体中文繁體中文日本語ひらがなカタカナ한국어。、！？「」"},
      {kDyslexicChain, U"AZaz09ĄąćęłńóśźżČčĚěŘřŠšŽžŮůÇçĞğİıŞşÆæØøÅåÑñ¿¡ŒœÃãÕõ"},
  };
  for (const auto& c : cases) {
    const FontChain* chain = Chain(c.chain);
    ASSERT_NE(chain, nullptr) << c.chain;
    for (const char32_t* p = c.text; *p; ++p)
      EXPECT_TRUE(TextEngine::Get().HasGlyph(*chain, *p)) << c.chain << " U+" << std::hex << uint32_t(*p);
  }
  // A private-use code point, to show that HasGlyph can also say no.
  EXPECT_FALSE(TextEngine::Get().HasGlyph(*Chain(kPixelChain), U'\U0010FFFD'));
}

TEST_F(TextEngineTest, LoadingAChainAgainReturnsTheOneLoaded) {
  std::string error;
  // Asks for another file under a loaded name. The same pointer must come back, so the name alone
  // is the key.
  const FontChain* again = TextEngine::Get().LoadChain({kPixelChain, {kUnifont}}, &error);
  EXPECT_EQ(again, Chain(kPixelChain));
  EXPECT_EQ(TextEngine::Get().Chain("no such chain"), nullptr);
}

TEST_F(TextEngineTest, AMissingOrUnreadableFontFileIsNamed) {
  const fs::path dir = fs::temp_directory_path() / "tt_text_engine_fonts";
  fs::create_directories(dir);
  const std::string garbage = (dir / "broken.ttf").string();
  // The temporary stream is destroyed at the end of the statement, which closes the file and puts
  // its bytes on disk before the engine opens it.
  std::ofstream(garbage) << "this is not a font";
  const std::string missing = (dir / "absent.otf").string();
  // Opening the stream is enough to create the file, which stays at zero bytes.
  std::ofstream(dir / "zero.ttf").flush();
  struct Case {
    const char* name;
    std::vector<std::string> files;
    // The part of the message to look for: the faulty file, or the chain's name where there is no
    // file to blame.
    std::string named;
  };
  // The bad file stands once behind a good one and once before it: one unusable face fails the
  // whole chain, wherever it stands.
  const Case cases[] = {
      {"test.missing", {kDotGothic, missing}, missing},
      {"test.garbage", {garbage, kUnifont}, garbage},
      {"test.empty", {}, "test.empty"},
      {"test.directory", {dir.string()}, dir.string()},
      {"test.zero-bytes", {(dir / "zero.ttf").string()}, "zero.ttf"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(TextEngine::Get().LoadChain({c.name, c.files}, &error), nullptr) << c.name;
    EXPECT_NE(error.find(c.named), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(TextEngine::Get().Chain(c.name), nullptr) << "a failed chain is not kept";
  }
  fs::remove_all(dir);
}

// ---------------------------------------------------------------------------------------------
// The catalogue file

TEST(FontCatalogTest, ReadsChainsInOrderWithPathsInTheAssetsFolderAndSkipsNotes) {
  std::vector<FontChainFiles> entries;
  std::string error;
  ASSERT_TRUE(ParseFontCatalog(R"({"_note": "x", "pixel": ["fonts/a.ttf", "fonts/b.otf"],
                                   "cjk": ["fonts/c.ttc"], "dyslexic": ["fonts/d.otf"]})",
                               "/opt/game/assets", "fonts.json", &entries, &error))
      << error;
  // Three and not four, as "_note" makes no chain.
  ASSERT_EQ(entries.size(), 3u);
  // Looked up by name, so this check does not rest on where the parser puts the entry.
  const auto pixel = std::find_if(entries.begin(), entries.end(), [](auto& s) { return s.name == "pixel"; });
  ASSERT_NE(pixel, entries.end());
  EXPECT_EQ(pixel->files,
            (std::vector<std::string>{"/opt/game/assets/fonts/a.ttf", "/opt/game/assets/fonts/b.otf"}));
  // No file has ranges here, so the list is empty instead of holding an empty entry for each file.
  EXPECT_TRUE(pixel->skip.empty());
}

TEST(FontCatalogTest, AFileCanSkipRangesOfCodePoints) {
  std::vector<FontChainFiles> entries;
  std::string error;
  ASSERT_TRUE(ParseFontCatalog(R"({"pixel": ["fonts/a.ttf",
                                             {"file": "fonts/b.ttf", "skip": ["U+0400-U+04ff", "U+2026"], "_why": "x"}],
                                   "cjk": ["c"], "dyslexic": ["d"]})",
                               "/a", "fonts.json", &entries, &error))
      << error;
  const auto& pixel = entries[0];
  ASSERT_EQ(pixel.files, (std::vector<std::string>{"/a/fonts/a.ttf", "/a/fonts/b.ttf"}));
  // Once one file has ranges, the list runs parallel to the files: entry 0 is the plain file and
  // stays empty, entry 1 belongs to the file with "skip".
  ASSERT_EQ(pixel.skip.size(), 2u);
  EXPECT_TRUE(pixel.skip[0].empty());
  ASSERT_EQ(pixel.skip[1].size(), 2u);
  EXPECT_EQ(pixel.skip[1][0].first, 0x400u);
  EXPECT_EQ(pixel.skip[1][0].last, 0x4FFu);
  // A single code point is stored as a range whose ends are equal. Both ends are inclusive, as the
  // range before it shows with 0x4FF.
  EXPECT_EQ(pixel.skip[1][1].first, 0x2026u);
  EXPECT_EQ(pixel.skip[1][1].last, 0x2026u);
}

TEST(FontCatalogTest, AFaultyCatalogueIsNamedWithItsEntry) {
  struct Case {
    // An owning string, because the last case is put together at run time.
    std::string json;
    const char* expected;
  };
  // Apart from the first two, which spoil the document as a whole, each case has one fault and
  // leaves the rest valid, so the message can only come from that fault. Positions are counted
  // from 0: in ["a", 3] the number is [1].
  const Case cases[] = {
      {"{", "not valid JSON"},
      {"[]", "must be an object"},
      {R"({"pixel": "fonts/a.ttf", "cjk": ["c"], "dyslexic": ["d"]})", "\"pixel\""},
      {R"({"pixel": [], "cjk": ["c"], "dyslexic": ["d"]})", "\"pixel\""},
      {R"({"pixel": ["a", 3], "cjk": ["c"], "dyslexic": ["d"]})", "\"pixel\" [1]"},
      {R"({"pixel": ["a"], "dyslexic": ["d"]})", "\"cjk\" is missing"},
      {R"({"pixel": [{"skip": []}], "cjk": ["c"], "dyslexic": ["d"]})", "needs a \"file\""},
      {R"({"pixel": [{"file": "a", "skp": []}], "cjk": ["c"], "dyslexic": ["d"]})", "unknown key \"skp\""},
      {R"({"pixel": [{"file": "a", "skip": "U+0400"}], "cjk": ["c"], "dyslexic": ["d"]})",
       "\"skip\" must be"},
      {R"({"pixel": [{"file": "a", "skip": ["0400-04FF"]}], "cjk": ["c"], "dyslexic": ["d"]})", "0400-04FF"},
      {R"({"pixel": [{"file": "a", "skip": ["U+04FF-U+0400"]}], "cjk": ["c"], "dyslexic": ["d"]})",
       "U+04FF-U+0400"},
      {R"({"pixel": [{"file": "a", "skip": ["U+110000"]}], "cjk": ["c"], "dyslexic": ["d"]})", "U+110000"},
      {R"({"pixel": [{"file": "a", "skip": ["U+0400-"]}], "cjk": ["c"], "dyslexic": ["d"]})", "U+0400-"},
      // Font files come from inside the assets folder only, as the content's own paths.
      {R"({"pixel": ["/usr/share/fonts/a.ttf"], "cjk": ["c"], "dyslexic": ["d"]})", "relative to the assets folder"},
      {R"({"pixel": ["fonts/../../etc/a.ttf"], "cjk": ["c"], "dyslexic": ["d"]})", "must not leave the assets folder"},
      {R"({"pixel": [{"file": ".."}], "cjk": ["c"], "dyslexic": ["d"]})", "must not leave the assets folder"},
      {R"({"pixel": ["a"], "cjk": ["c"], "dyslexic": ["d"], "_note": )" + std::string(5000, '[') +
           std::string(5000, ']') + "}",
       "nested deeper"},
  };
  for (const auto& c : cases) {
    std::string error;
    // No list is passed for the entries, as every case must fail. The catalogue's name must appear
    // in each message whatever the fault. The text is cut to 80 characters because the nested case
    // is over 10000 long.
    EXPECT_FALSE(ParseFontCatalog(c.json, "/a", "my/fonts.json", nullptr, &error)) << c.json.substr(0, 80);
    EXPECT_NE(error.find("my/fonts.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.json.substr(0, 80) << " -> " << error;
  }
}

TEST(FontCatalogTest, AMissingCatalogueOrFontFileStopsWithItsName) {
  // One folder a process: test runs of several checkouts share /tmp.
  const fs::path root =
      fs::temp_directory_path() / ("tt_font_catalog." + std::to_string(static_cast<long>(getpid())));
  // Clears what an earlier, interrupted run with the same process id may have left; a leftover
  // fonts.json would spoil the first check.
  fs::remove_all(root);
  fs::create_directories(root / "content");
  std::string error;
  // The content folder exists but holds no catalogue yet, so the catalogue itself is what the
  // message must name.
  EXPECT_FALSE(LoadFontChains(TextEngine::Get(), root.string(), &error));
  EXPECT_NE(error.find("content/fonts.json"), std::string::npos) << error;

  // The chain with the absent font has a name no other test loads. Under a loaded name the engine
  // would return the chain it holds and never look for the file.
  std::ofstream(root / "content/fonts.json")
      << R"({"test.cat.pixel": ["fonts/gone.ttf"], "pixel": ["x"], "cjk": ["x"], "dyslexic": ["x"]})";
  EXPECT_FALSE(LoadFontChains(TextEngine::Get(), root.string(), &error));
  EXPECT_NE(error.find("fonts/gone.ttf"), std::string::npos) << error;
  fs::remove_all(root);
}

// ---------------------------------------------------------------------------------------------
// Size, lines and wrapping

TEST_F(TextEngineTest, GlyphsAreRasterisedAtTheRequestedSize) {
  const FontChain* pixel = Chain(kPixelChain);
  const Ink small = Crop(Render("H", pixel, 16));
  const Ink large = Crop(Render("H", pixel, 48));
  // Keeps the tolerance of 3 pixels below meaningful: at least 5 rows of ink mean at least 15
  // expected at the large size.
  ASSERT_GT(small.height, 4);
  // Three times the size: three times the ink, give or take the hinting of a pixel or two.
  EXPECT_NEAR(large.height, 3 * small.height, 3);
  EXPECT_NEAR(large.width, 3 * small.width, 3);
  // Sharp at any size: a drawn glyph's stems are fully covered, not a blurred scaled bitmap.
  EXPECT_EQ(*std::max_element(large.alpha.begin(), large.alpha.end()), 255);
}

TEST_F(TextEngineTest, ManySizesKeepOnlyAFewFontsOpenAndAClosedSizeDrawsTheSameAgain) {
  const FontChain* pixel = Chain(kPixelChain);
  // Drawn first at size 20, then again after the loop has asked for 112 sizes, 8 to 119, of two
  // chains. With at most 32 sized fonts left open, most of those must have been closed on the way.
  const RenderedText before = Render("Zażółć Ж", pixel, 20);
  for (int size = 8; size < 120; ++size) {
    Measure("Zażółć Ж", kPixelChain, size);
    Measure("中文 한국어", kCjkChain, size);
  }
  EXPECT_LE(TextEngine::Get().openSizedFonts(), 32u);
  const RenderedText after = Render("Zażółć Ж", pixel, 20);
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height);
  // Every byte must match, not just the size, so a font opened anew may not differ in hinting or
  // position.
  EXPECT_EQ(after.alpha, before.alpha);
}

TEST_F(TextEngineTest, GlyphsReadAfterTheFontFilesBlocksWereReplacedAreTheSame) {
  // Thousands of ideographs spread over the CJK font pass through far more of the file than its
  // block cache holds; a text drawn before must come out the same afterwards.
  const FontChain* cjk = Chain(kCjkChain);
  const std::string sample = "重要的日子！這是你在體育場的第一場比賽。한국어";
  const RenderedText before = Render(sample, cjk, 24);
  std::string many;
  // Every fifth code point from U+4E00 up to U+9FA0, 4180 in all, each written as three UTF-8
  // bytes: U+4E00 becomes E4 B8 80.
  for (char32_t c = 0x4E00; c < 0x9FA0; c += 5) {
    many += static_cast<char>(0xE0 | (c >> 12));
    many += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    many += static_cast<char>(0x80 | (c & 0x3F));
    // Measures in pieces of 101 characters, as 303 is the first multiple of three above 300.
    if (many.size() > 300) {
      Measure(many, kCjkChain, 24);
      many.clear();
    }
  }
  const RenderedText after = Render(sample, cjk, 24);
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.alpha, before.alpha);
}

TEST_F(TextEngineTest, ExplicitLineBreaksAndLineSpacing) {
  const FontChain* pixel = Chain(kPixelChain);
  const TextMetrics one = Measure("line");
  const TextMetrics three = Measure("line\nline\nline");
  EXPECT_EQ(one.lines, 1);
  EXPECT_EQ(three.lines, 3);
  EXPECT_EQ(three.width, one.width);
  // Three lines are one line's height plus two steps from line to line, so half the difference is
  // one step.
  const int pitch = (three.height - one.height) / 2;
  EXPECT_GT(pitch, 0);
  const RenderedText wide = Render("line\nline\nline", pixel, 16, 0, TextAlign::Left, 2.0f);
  // The spacing stretches the two steps but not the height of the line itself. If one line were 16
  // high and the step 20, three lines at double spacing would be 16 + 2 * 40 = 96.
  EXPECT_EQ(wide.height, one.height + 2 * (2 * pitch));
  EXPECT_EQ(Measure("a\n\nb").lines, 3) << "an empty line is a line";
}

TEST_F(TextEngineTest, WrapsAtTheLastWordThatFits) {
  const int twoWords = Measure("one two").width;
  const int threeWords = Measure("one two three").width;
  struct Case {
    const char* text;
    int wrap;
    int lines;
    int width;  // of the widest line; -1: anything up to wrap
  };
  // Wrap widths are measured from the words, so the cases hold for any font. A line exactly as
  // wide as the wrap still fits. With twoWords + 3 the spare pixels go unused, and the reported
  // width is that of the text, not of the wrap.
  const Case cases[] = {
      {"one two three", 0, 1, threeWords},
      {"one two three", threeWords, 1, threeWords},
      {"one two three", twoWords, 2, twoWords},
      {"one two three", twoWords + 3, 2, twoWords},
      {"one two three", Measure("three").width, 3, Measure("three").width},
      {"one   two", Measure("one").width, 2, Measure("one").width},  // spaces at a break take no room
      {"one\ntwo three", twoWords, 3, Measure("three").width},
      // A no-break space holds its words together: the line breaks before the pair instead.
      {"ab cd\u00A0ef gh", Measure("ab cd").width, 3, Measure("cd\u00A0ef").width},
  };
  for (const auto& c : cases) {
    const TextMetrics m = Measure(c.text, kPixelChain, 16, c.wrap);
    EXPECT_EQ(m.lines, c.lines) << c.text << " wrap " << c.wrap;
    EXPECT_EQ(m.width, c.width) << c.text << " wrap " << c.wrap;
  }
}

TEST_F(TextEngineTest, ChineseAndJapaneseWrapBetweenCharactersKoreanAtSpaces) {
  struct Case {
    const char* text;
    int wrapChars;  // the wrap width in full-width characters
    int minLines;
  };
  // Each text has 16 full-width characters, so at 5 to a line it needs at least 4 lines. It is a
  // lower bound because the rules on what may start or end a line can make lines shorter.
  const Case cases[] = {
      {"这是一个没有空格的很长的中文句子", 5, 4},
      {"スペースのない長い日本語の文です", 5, 4},
  };
  for (const auto& c : cases) {
    const int em = Measure("中", kCjkChain, 20).width;
    const TextMetrics m = Measure(c.text, kCjkChain, 20, em * c.wrapChars);
    EXPECT_GE(m.lines, c.minLines) << c.text;
    EXPECT_LE(m.width, em * c.wrapChars) << c.text;
  }
  // Korean words stay whole: the first line holds the first word, not a cut of the second.
  const int firstWord = Measure("안녕하세요", kCjkChain, 20).width;
  // Five pixels to spare show whether a piece of the second word is pulled up. The width expected
  // below is that of the wider whole word.
  const TextMetrics korean = Measure("안녕하세요 반갑습니다", kCjkChain, 20, firstWord + 5);
  EXPECT_EQ(korean.lines, 2);
  EXPECT_EQ(korean.width, std::max(firstWord, Measure("반갑습니다", kCjkChain, 20).width));
  // A closing mark is not left alone at the start of a line.
  const int three = Measure("一二三", kCjkChain, 20).width;
  // Room for three of the four characters. A plain cut would leave the full stop alone below a
  // line of full width; breaking after the second character gives two lines of two.
  const TextMetrics punct = Measure("一二三。", kCjkChain, 20, three);
  EXPECT_EQ(punct.lines, 2);
  EXPECT_LT(punct.width, three) << "the last character goes down with its full stop";
}

TEST_F(TextEngineTest, AWordWiderThanTheLineIsCutSoNoLineOverflows) {
  const FontChain* pixel = Chain(kPixelChain);
  const int wrap = Measure("abcd").width;
  const RenderedText r = Render("abcdefghijklmnop qr", pixel, 16, wrap);
  // The long word has 16 letters and the wrap is as wide as four of them, and "qr" still follows.
  EXPECT_GE(r.lines, 4);
  EXPECT_LE(r.width, wrap);
  // Even narrower than one letter: one letter a line, never an empty line or a loop.
  const TextMetrics tiny = Measure("abc", kPixelChain, 16, 1);
  EXPECT_EQ(tiny.lines, 3);
}

TEST_F(TextEngineTest, LinesAlignWithinTheWidestLine) {
  const FontChain* pixel = Chain(kPixelChain);
  const int shortWidth = Measure("ab").width;
  const TextMetrics both = Measure("ab\nabcdefgh");
  // Two lines of equal height, so the upper half of the picture holds just the short one.
  const int firstLineRows = both.height / 2;
  struct Case {
    TextAlign align;
    int expectedLeft;  // where the short line's box starts
  };
  const Case cases[] = {
      {TextAlign::Left, 0},
      {TextAlign::Center, (both.width - shortWidth) / 2},
      {TextAlign::Right, both.width - shortWidth},
  };
  // Ink starts a little inside a letter's box. Taking the left-aligned column as zero cancels that
  // margin, and what remains is the shift of the whole line: for widths 64 and 16 it would be 24
  // centred and 48 at the right.
  const auto leftAligned = InkColumns(Render("ab\nabcdefgh", pixel), 0, firstLineRows);
  for (const auto& c : cases) {
    const RenderedText r = Render("ab\nabcdefgh", pixel, 16, 0, c.align);
    ASSERT_EQ(r.width, both.width);
    const auto cols = InkColumns(r, 0, firstLineRows);
    EXPECT_EQ(cols.first - leftAligned.first, c.expectedLeft) << static_cast<int>(c.align);
  }
}

// ---------------------------------------------------------------------------------------------
// Measuring and rendering

TEST_F(TextEngineTest, MeasureMatchesRenderAndNeverRasterises) {
  const char* texts[] = {"Perfect", "Zażółć gęślą jaźń", "Два слова", "one two three four five six"};
  for (const char* t : texts) {
    // The counter belongs to the shared engine and keeps what earlier tests added, so only
    // differences from this value mean anything.
    const long before = TextEngine::Get().rasterisations();
    const TextMetrics m = Measure(t, kPixelChain, 24, 120);
    EXPECT_EQ(TextEngine::Get().rasterisations(), before) << "Measure rasterised " << t;
    const RenderedText r = Render(t, Chain(kPixelChain), 24, 120);
    // One step for each rendered text, however many lines or faces it takes.
    EXPECT_EQ(TextEngine::Get().rasterisations(), before + 1) << t;
    EXPECT_EQ(r.width, m.width) << t;
    EXPECT_EQ(r.height, m.height) << t;
    EXPECT_EQ(r.lines, m.lines) << t;
    EXPECT_EQ(r.alpha.size(), static_cast<size_t>(r.width) * static_cast<size_t>(r.height));
    EXPECT_GT(*std::max_element(r.alpha.begin(), r.alpha.end()), 0) << t;
  }
}

TEST_F(TextEngineTest, NothingToDrawRendersNothing) {
  TextRequest request;
  request.font = Chain(kPixelChain);
  RenderedText out;
  // Leftovers from an earlier use: a Render that draws nothing must clear them, or a caller would
  // show the old text.
  out.width = 5;
  out.alpha.assign(10, 1);
  const long before = TextEngine::Get().rasterisations();
  request.utf8 = "";
  EXPECT_FALSE(TextEngine::Get().Render(request, out));
  EXPECT_TRUE(out.alpha.empty());
  EXPECT_EQ(out.width, 0);
  // Each refusal is tested alone: the text is made valid before the font is removed, and the font
  // is put back before the size becomes 0.
  request.utf8 = "text";
  request.font = nullptr;
  EXPECT_FALSE(TextEngine::Get().Render(request, out));
  request.font = Chain(kPixelChain);
  request.pixelSize = 0;
  EXPECT_FALSE(TextEngine::Get().Render(request, out));
  EXPECT_EQ(TextEngine::Get().rasterisations(), before);
}

TEST_F(TextEngineTest, BrokenUtf8IsDrawnAsFarAsItGoes) {
  // Between "ok" and "end" stand a lead byte without its second byte, a byte that UTF-8 never
  // uses, and a three-byte sequence cut after two.
  const std::string broken = std::string("ok") + "\xC3" + "\xFF" + "\xE2\x82" + "end";
  const RenderedText r = Render(broken, Chain(kPixelChain));
  // Wider than the good letters alone: the broken bytes take up room of their own, and the text
  // does not stop at them.
  EXPECT_GT(r.width, Measure("okend").width);
  EXPECT_EQ(r.lines, 1);
}

}  // namespace
}  // namespace tt::ui
