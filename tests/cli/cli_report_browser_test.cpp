// The HTML report in a real browser: headless Chromium loads the page made
// by `vemora draw`, which must run its script without error (the page marks
// itself ready) and show the drawing (the screenshot has the largest
// communities' colours where the drawing is). Chromium is found through the
// environment variable VEMORA_CHROMIUM or on PATH (chromium,
// chromium-browser); scripts/setup.sh installs Debian's.
#include "analysis/drawing/Palette.h"
#include "tests/support/cli_support.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

using clitest::readFile;
using clitest::shellQuote;
using clitest::TempDir;

namespace {

std::string findChromium() {
  if (const char *setting = std::getenv("VEMORA_CHROMIUM"))
    return setting;
  const char *path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at <= dirs.size();) {
    std::size_t end = dirs.find(':', at);
    std::string dir = dirs.substr(at, end == std::string::npos ? std::string::npos : end - at);
    for (const char *name : {"chromium", "chromium-browser"}) {
      std::string candidate = dir + "/" + name;
      if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    if (end == std::string::npos)
      break;
    at = end + 1;
  }
  return "";
}

struct BrowserRun {
  int status;
  std::string out, log;
};

// Chromium headless on file with extra arguments, a fresh profile each time,
// nothing fetched, and the sandbox off only where it cannot work (as root).
BrowserRun browse(const TempDir &dir, const std::string &file, const std::string &arguments) {
  static int runs = 0;
  std::string profile = dir.path("profile-" + std::to_string(++runs));
  std::string command = "timeout 120 " + shellQuote(findChromium()) +
                        " --headless --disable-gpu --disable-quic --no-first-run"
                        " --disable-background-networking --disable-component-update"
                        " --disable-sync --enable-logging=stderr --v=0 --user-data-dir=" +
                        shellQuote(profile) + (::geteuid() == 0 ? " --no-sandbox" : "") + " " +
                        arguments + " " + shellQuote("file://" + file) + " >" +
                        shellQuote(dir.path("out.txt")) + " 2>" + shellQuote(dir.path("log.txt"));
  int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(dir.path("out.txt")),
          readFile(dir.path("log.txt"))};
}

bool scriptFailed(const BrowserRun &run) {
  return run.log.find("Uncaught") != std::string::npos ||
         run.log.find(":CONSOLE(") != std::string::npos;
}

} // namespace

class ReportInBrowser : public ::testing::Test {
protected:
  void SetUp() override {
    if (findChromium().empty())
      FAIL() << "no Chromium: install Debian's chromium (scripts/setup.sh does) or set "
                "VEMORA_CHROMIUM";
  }
  TempDir dir;
};

TEST_F(ReportInBrowser, AScriptErrorIsSeen) {
  // The check itself: a page whose script fails is told from one that runs.
  clitest::writeFile(dir.path("broken.html"),
                     "<!DOCTYPE html><html><body><script>noSuchFunction();\n"
                     "document.documentElement.setAttribute('data-report', 'ready');"
                     "</script></body></html>");
  BrowserRun run = browse(dir, dir.path("broken.html"), "--dump-dom");
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_TRUE(scriptFailed(run)) << run.log;
  EXPECT_EQ(run.out.find("data-report=\"ready\""), std::string::npos) << run.out;
}

TEST_F(ReportInBrowser, ThePageLoadsAndShowsTheDrawing) {
  auto made = clitest::vemora(dir, {"draw", VEMORA_SOURCE_DIR "/examples/karate.edges", "-o",
                                    "report.html", "--seed", "1", "-q"});
  ASSERT_EQ(made.status, 0) << made.err;
  std::string page = dir.path("report.html");

  BrowserRun dom = browse(dir, page, "--dump-dom");
  ASSERT_EQ(dom.status, 0) << dom.log;
  EXPECT_FALSE(scriptFailed(dom)) << dom.log;
  EXPECT_NE(dom.out.find("data-report=\"ready\""), std::string::npos);
  EXPECT_NE(dom.out.find("Largest communities"), std::string::npos);

  BrowserRun shot = browse(dir, page,
                           "--hide-scrollbars --window-size=1400,1200 --screenshot=" +
                               shellQuote(dir.path("shot.png")));
  ASSERT_EQ(shot.status, 0) << shot.log;
  cairo_surface_t *image = cairo_image_surface_create_from_png(dir.path("shot.png").c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
  ASSERT_GE(width, 900);
  ASSERT_GE(height, 560);
  const unsigned char *pixels = cairo_image_surface_get_data(image);
  int stride = cairo_image_surface_get_stride(image);
  // The drawing sits below the title, at the left: the three communities'
  // colours must fill a good part of it.
  for (int k = 0; k < 3; ++k) {
    unsigned long c = std::stoul(vmr::analysis::paletteColours()[k].substr(1), nullptr, 16);
    int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    int inside = 0, outside = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const unsigned char *p = pixels + y * stride + 4 * x; // B, G, R, A
        if (std::abs(p[2] - r) <= 6 && std::abs(p[1] - g) <= 6 && std::abs(p[0] - b) <= 6)
          ++(x < 900 && y >= 60 && y < 560 ? inside : outside);
      }
    EXPECT_GE(inside, 300) << "colour " << k;
    EXPECT_GT(inside, 4 * outside) << "colour " << k; // only the table's swatches are elsewhere
  }
  cairo_surface_destroy(image);
}
