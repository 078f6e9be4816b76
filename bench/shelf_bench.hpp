// kestrol-bench --shelf DIR [TEXT]: the shelf of boards on a folder of lists (genlist --shelf
// writes one): its opening, the memory a board not opened costs, the search of every board
// (the first, which builds each board's index, and one after it) against
// grep -F -i -c -r TEXT DIR.
#pragma once

namespace kestrol::bench {

int ShelfBench(int argc, char** argv);

}  // namespace kestrol::bench
