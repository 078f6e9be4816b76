#include "dialogs/filespec_dialog.hpp"

#include <string>

#include "dialogs/text_field.hpp"
#include "model/text.hpp"
#include "screen/draw.hpp"
#include "screen/keys.hpp"

namespace kestrol {

namespace {

// The box of the Yes/No questions; at 25 rows the field is columns 34-45 of row 13.
CellPos FieldOf(const BoxPlace& box) {
  return {box.left + 9, box.top + 4};
}

}  // namespace

void FileSpecDialog(TextScreen& s, Text80& fileSpec) {
  std::string copy = fileSpec.str();
  ScreenGuard guard(s);
  const BoxLayer layer(s, &Geometry::QuestionBox);
  const BoxPlace box = s.geometry().QuestionBox();
  DrawQuestionBox(s, box, " Filespec ", "Filespec for viewing:");
  // Blanks are not taken: a filespec is one word. It starts selected, so that a new one is
  // simply typed. An emptied field means every file, and is stored as such so that the path
  // line reads as the list unfiltered.
  if (EditTextField(s, {FieldOf(box), kFileSpecFieldMax, 33, true, &layer}, copy) ==
      key::Enter.code())
    fileSpec = copy.empty() ? "*" : copy;
  s.TextBackground(color::Black);
  s.TextColor(color::Highlight);
}

}  // namespace kestrol
