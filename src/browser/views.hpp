// What each view is: one entry of kViews per View, read by the browser and the main loop in
// place of comparing views. Adding a view is its value in model/view.hpp (with its line of
// kVirtualDirectories when it is a directory of its own), an entry here and its loader.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "model/view.hpp"
#include "screen/keys.hpp"

namespace kestrol {

struct Session;

// What fills the list area. A listing is loaded by the main loop at each turn, from CurrentPath;
// the lines of a view made by its key (the tree, the information view) are loaded by the key,
// which names the view for the next turn, and hold for that turn only.
enum class Fill : std::uint8_t { Listing, MadeByKey };

// What Enter (and Right, and a double click) does.
enum class EnterDoes : std::uint8_t {
  Descend,   // into the directory under the bar (EnterDirectory)
  VisitHit,  // to the directory of the hit under the bar (VisitHit)
  Jump,      // to the directory the tree line stands for (JumpToTreeLine)
  Nothing,
};

// What Esc, Left and Backspace do.
enum class BackDoes : std::uint8_t {
  Climb,      // one directory up (Esc at the root asks to quit), Backspace to the root
  ToListing,  // back to the listing of CurrentPath, the bar where it was
};

// Keys a view refuses: they do nothing there.
enum Refusal : unsigned {
  kRefusesNone = 0,
  kRefusesTag = 1u << 0,     // Space
  kRefusesTagAll = 1u << 1,  // Ins and '*'
  kRefusesTab = 1u << 2,
  kRefusesTree = 1u << 3,  // F5
};

// How the path line reads while the view is shown.
enum class PathLine : std::uint8_t {
  Path,     // the list's name, CurrentPath and FileSpec, drawn by the main loop
  HitArea,  // the path and the area of the line under the bar (the results, the tagged files);
            // on no such line the results' text searched, else the plain path line
};

// Where the bar goes when the way back leaves the view.
enum class BarBack : std::uint8_t {
  ToName,   // on the entry it was left from, by name (BarToName)
  ToPlace,  // on the listing's entry it stood on before the view (KeptPlace)
};

struct ViewOps {
  View view;
  Fill fill;
  // Fills the empty EntryList and counts its entries into EntryCount. The main loop runs a
  // listing's loader through its ViewLoader (app/main_loop.hpp), so that tests can give their
  // own; a view made by its key is loaded by the key.
  void (*load)(Session&);
  EnterDoes enter;
  BackDoes back;
  unsigned refuses;
  PathLine pathLine;
  BarBack barBack;
  // Why `pressed` does nothing here, for the status row (StatusNote), asked in the Tab view
  // with `tabView`; nullptr (as the hook or its answer) leaves it to the key's own text.
  const char* (*whyRefused)(Key pressed, bool tabView);
};

// The description of `view`.
const ViewOps& OpsOf(View view);

// The listing of CurrentPath: its subdirectories, then its file lines read from the list (or,
// in a directory of the program's own, what it holds: filelist/listing.hpp).
void LoadListing(Session& session);
// Fills the empty EntryList with the subdirectories and file lines of CurrentPath and counts
// them into EntryCount: LoadListing, or a test's own.
using ViewLoader = std::function<void(Session&)>;

// Thrown by a loader whose Session::LoadProgress said stop (LoadListing throws it from the
// poll of its reading), up to LoadUnderBar.
struct LoadStopped {};

// Runs `load` under a DelayedBar (" Loading ", dialogs/bar_progress.hpp), which a long load
// of a large view shows after 100 ms; LoadListing tells it how far it has come. With
// `stoppable`, Esc in that box stops the load: the entries made so far are freed, EntryCount
// is 0 and the result is false.
bool LoadUnderBar(Session& session, const ViewLoader& load, bool stoppable);

// The lines of the tree (F5) and of README.NOW (F6), for the next turn of the main loop. Esc
// in the tree's box throws LoadStopped.
void LoadTree(Session& session);
void LoadInfo(Session& session);

}  // namespace kestrol
