// draw_speed: how long `vemora draw` takes on graphs of email-Enron's size
// (36692 nodes, 183831 edges), end to end as a user runs it: reading, Label
// Propagation, the layout and the writing, for each picture format, drawn
// as the community graph (the default at this size) and node by node
// (--whole). The target is 60 s for every run.
//
//   draw_speed [EDGE_LIST ...]
//
// Without arguments it generates two graphs with graphgen: "planted" with
// Enron's node and edge counts exactly, and "lfr" with hubs of up to 1383
// neighbours as Enron has (36692 nodes, about 150000 edges; the model's
// degree steps do not land nearer). Given edge lists (the real
// email-Enron.txt for one) are timed instead. Prints one line per run:
// graph, variant, seconds, and whether the target was met.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string build = VEMORA_BINARY_DIR;

double timed(const std::string &command) {
  auto start = std::chrono::steady_clock::now();
  int status = std::system(command.c_str());
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (status != 0) {
    std::fprintf(stderr, "draw_speed: failed: %s\n", command.c_str());
    std::exit(1);
  }
  return seconds;
}

} // namespace

int main(int argc, char **argv) {
  std::string work = "/tmp/vemora-draw-speed";
  timed("mkdir -p " + work);
  std::vector<std::pair<std::string, std::string>> graphs; // label, path
  if (argc > 1) {
    for (int i = 1; i < argc; ++i)
      graphs.emplace_back(argv[i], argv[i]);
  } else {
    std::string gen = build + "/bench/generators/graphgen";
    timed(gen + " planted nodes=36692 edges=183831 community=100 mixing=0.3 out=" + work +
          "/planted.edges 2>/dev/null");
    timed(gen + " lfr nodes=36692 degree=10 maxdegree=1383 out=" + work + "/lfr.edges 2>/dev/null");
    graphs = {{"planted 36692/183831", work + "/planted.edges"},
              {"lfr 36692/150347", work + "/lfr.edges"}};
  }
  struct Variant {
    const char *label, *output, *flags;
  };
  const Variant variants[] = {
      {"community graph, svg", "out.svg", ""},   {"community graph, png", "out.png", ""},
      {"community graph, html", "out.html", ""}, {"every node, svg", "out.svg", "--whole"},
      {"every node, png", "out.png", "--whole"}, {"every node, html", "out.html", "--whole"},
  };
  std::printf("%-24s %-24s %9s  %s\n", "graph", "drawing", "seconds", "within 60 s");
  for (const auto &[label, path] : graphs)
    for (const Variant &v : variants) {
      double s = timed(build + "/cli/vemora draw '" + path + "' -o " + work + "/" + v.output +
                       " --seed 1 -q " + v.flags + " 2>/dev/null");
      std::printf("%-24s %-24s %9.2f  %s\n", label.c_str(), v.label, s, s <= 60 ? "yes" : "NO");
      std::fflush(stdout);
    }
}
