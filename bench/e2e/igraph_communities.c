/* igraph_communities: igraph's side of the end-to-end comparison, doing what
 * `vemora communities` does with igraph alone.
 *
 *   igraph_communities EDGELIST OUTPUT [SEED]
 *
 * Reads the edge list with igraph_read_graph_edgelist (undirected; nodes 0 to
 * the largest id), runs igraph_community_label_propagation (all neighbours,
 * no weights) after seeding igraph's generator with SEED (default 1), and
 * writes the membership as a table like the vemora one: a header line
 * "node<TAB>community", then one "id<TAB>community" line per node. The
 * seconds of each step go to standard error. Exit status: 0 done, 1 a
 * failure (the igraph error text is printed), 2 bad arguments. */
#include <igraph.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static int fail(const char *what, igraph_error_t status) {
  fprintf(stderr, "igraph_communities: %s: %s\n", what, igraph_strerror(status));
  return 1;
}

int main(int argc, char **argv) {
  igraph_t graph;
  igraph_vector_int_t membership;
  igraph_error_t status;
  igraph_integer_t i, n;
  unsigned long seed = 1;
  double start, read, run;
  FILE *in, *out;
  static char buffer[1 << 20];

  if (argc < 3 || argc > 4) {
    fprintf(stderr, "usage: igraph_communities EDGELIST OUTPUT [SEED]\n");
    return 2;
  }
  if (argc == 4) {
    char *end;
    seed = strtoul(argv[3], &end, 10);
    if (*argv[3] == '\0' || *end != '\0') {
      fprintf(stderr, "igraph_communities: the seed must be a whole number\n");
      return 2;
    }
  }
  /* Errors come back as status values, reported here. */
  igraph_set_error_handler(igraph_error_handler_printignore);

  start = now();
  in = fopen(argv[1], "r");
  if (in == NULL) {
    perror(argv[1]);
    return 1;
  }
  status = igraph_read_graph_edgelist(&graph, in, 0, IGRAPH_UNDIRECTED);
  fclose(in);
  if (status != IGRAPH_SUCCESS)
    return fail("reading the edge list", status);
  read = now();

  igraph_rng_seed(igraph_rng_default(), seed);
  status = igraph_vector_int_init(&membership, 0);
  if (status != IGRAPH_SUCCESS)
    return fail("allocating the membership", status);
  status = igraph_community_label_propagation(&graph, &membership, IGRAPH_ALL, NULL, NULL, NULL);
  if (status != IGRAPH_SUCCESS)
    return fail("label propagation", status);
  run = now();

  out = strcmp(argv[2], "-") == 0 ? stdout : fopen(argv[2], "w");
  if (out == NULL) {
    perror(argv[2]);
    return 1;
  }
  setvbuf(out, buffer, _IOFBF, sizeof buffer);
  fputs("node\tcommunity\n", out);
  n = igraph_vector_int_size(&membership);
  for (i = 0; i < n; ++i)
    fprintf(out, "%" IGRAPH_PRId "\t%" IGRAPH_PRId "\n", i, VECTOR(membership)[i]);
  if (fflush(out) != 0 || ferror(out) || (out != stdout && fclose(out) != 0)) {
    perror(argv[2]);
    return 1;
  }
  fprintf(stderr, "igraph_communities: %" IGRAPH_PRId " nodes, %" IGRAPH_PRId
                  " edges; read %.3f s, label propagation %.3f s, write %.3f s\n",
          igraph_vcount(&graph), igraph_ecount(&graph), read - start, run - read, now() - run);
  igraph_vector_int_destroy(&membership);
  igraph_destroy(&graph);
  return 0;
}
