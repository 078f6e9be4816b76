// kestrol: browse a bulletin board's offline file list.
#include "app/main_stack.hpp"
#include "app/startup.hpp"

int main(int argc, char** argv) {
  return kestrol::RunOnAmpleStack([&] { return kestrol::Main(argc, argv); });
}
