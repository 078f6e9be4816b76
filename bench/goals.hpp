// kestrol-bench --goals: the speed and memory goals of the list readers, each measured as a
// ratio in one run on lists that genlist writes for it.
#pragma once

namespace kestrol::bench {

// kestrol-bench --goals [SCRATCH [COLD-DIR]]: writes the lists into a fresh directory under
// SCRATCH (default /dev/shm) and the list read cold under COLD-DIR (default /tmp, which must be
// on a disk for dropping the page cache to mean anything), prints every genlist command, each
// measurement and the table of goals, and removes the lists.
int GoalsBench(int argc, char** argv);

// kestrol-bench --memory LIST KIND [tree]: the resident memory the index of LIST takes, and the
// tree view's on top of it, measured in a process of its own so that nothing freed before
// hides in the figures. Prints "dirs pathBytes indexBytes treeBytes".
int MemoryProbe(int argc, char** argv);

// kestrol-bench --tag-memory LIST KIND: the resident memory that tagging every file line of the
// list's first directory (and the description lines under each, as '*' tags them) adds, in a
// process of its own. Prints "files nameBytes lineBytes tagBytes".
int TagMemoryProbe(int argc, char** argv);

// kestrol-bench --first-screen [SCRATCH [SIZE]]: the first screen of a list of SIZE (default
// 512M) of each kind, against `wc -l` of the same file, one list at a time under SCRATCH.
int FirstScreenBench(int argc, char** argv);

// kestrol-bench --first-screen-of LIST [RUNS]: the first screen of one list against `wc -l`,
// and its two largest parts: the index with the kind worked out in its pass, the root's
// listing.
int FirstScreenOf(int argc, char** argv);

}  // namespace kestrol::bench
