// kestrol: browse a bulletin board's offline file list.
#include "app/startup.hpp"

int main(int argc, char** argv) {
  return kestrol::Main(argc, argv);
}
