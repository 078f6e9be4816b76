#include "screen/text_screen.hpp"

#include <algorithm>
#include <cstring>
#include <string>

namespace kestrol {

void TextScreen::TextColor(int color) {
  const int fg = color & 0x0F;
  attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | fg | (color >= 16 ? 0x80 : 0));
}

void TextScreen::TextBackground(int color) {
  attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((color & 7) << 4));
}

void TextScreen::SetSize(int rows, int cols) {
  grid_.Resize(rows, cols);
  geometry_ = Geometry(rows, cols);
  if (cursor_.row > rows) cursor_.row = rows;
  if (cursor_.col > cols) cursor_.col = cols;
}

ScreenLayer::ScreenLayer(TextScreen& s) : s_(s) {
  s.layers_.push_back(this);
}

ScreenLayer::~ScreenLayer() {
  std::erase(s_.layers_, this);
}

void TextScreen::FollowResize(int rows, int cols) {
  // A copy: a layer's Draw may open and close layers of its own.
  const std::vector<ScreenLayer*> layers = layers_;
  for (ScreenLayer* l : layers) l->Keep();
  SetSize(rows, cols);
  if (layers.empty()) return;
  const CursorState cursor = cursor_;
  const std::uint8_t attr = attr_;
  std::fill(grid_.bytes.begin(), grid_.bytes.end(), std::uint8_t{0});
  for (ScreenLayer* l : layers) l->Draw();
  // The top layer's cursor, as it left it.
  cursor_.visible = cursor.visible;
  attr_ = attr;
}

void TextScreen::Follow() {
  if (console_->Rows() != grid_.rows() || console_->Cols() != grid_.cols())
    FollowResize(console_->Rows(), console_->Cols());
  Present();
}

int TextScreen::ReadKey() {
  Present();
  if (layers_.empty()) return console_->ReadKey();
  for (;;) {
    const Input in = console_->ReadInput(true);
    if (in.kind == Input::Kind::Code) return in.code;
    if (in.kind == Input::Kind::Resize) Follow();
  }
}

Input TextScreen::ReadInput() {
  Present();
  for (;;) {
    const Input in = console_->ReadInput(!layers_.empty());
    if (in.kind != Input::Kind::Resize) return in;
    Follow();
  }
}

Event TextScreen::ReadEvent() {
  Present();
  for (;;) {
    Event e;
    if (console_->Rows() != grid_.rows() || console_->Cols() != grid_.cols()) {
      e.kind = Event::Kind::Resize;
      e.rows = console_->Rows();
      e.cols = console_->Cols();
      return e;
    }
    const Input in = console_->ReadInput(true);
    switch (in.kind) {
      case Input::Kind::Resize:
        continue;  // the height is compared above: a change that came back is none
      case Input::Kind::Mouse:
        e.kind = Event::Kind::Mouse;
        e.mouse = in.mouse;
        return e;
      case Input::Kind::Code:
        e.key = in.code == Key::kExtendedLead ? Key::Scan(console_->ReadKey())
                                              : Key::Char(static_cast<unsigned char>(in.code));
        return e;
    }
  }
}

void TextScreen::GotoXY(int col, int row) {
  if (col < 1 || col > grid_.cols() || row < 1 || row > grid_.rows()) return;
  cursor_.col = col;
  cursor_.row = row;
}

void TextScreen::NewLine() {
  cursor_.col = 1;
  const int last = grid_.rows();
  if (cursor_.row < last) {
    ++cursor_.row;
    return;
  }
  // Below the last row the whole screen scrolls up and the new bottom row is blank.
  const auto rowBytes = static_cast<std::size_t>(grid_.RowBytes());
  std::memmove(grid_.bytes.data(), grid_.bytes.data() + rowBytes, rowBytes * (last - 1));
  for (int c = 1; c <= grid_.cols(); ++c) grid_.Set(c, last, ' ', attr_);
}

void TextScreen::Advance() {
  if (cursor_.col < grid_.cols()) {
    ++cursor_.col;
  } else {
    NewLine();
  }
}

void TextScreen::Write(char c) {
  grid_.Set(cursor_.col, cursor_.row, static_cast<std::uint8_t>(c), attr_);
  Advance();
}

void TextScreen::Write(std::string_view text) {
  for (char c : text) Write(c);
}

int TextScreen::WriteText(std::string_view listText) {
  if (encoding_ == TextEncoding::Cp437) {
    Write(listText);
    return static_cast<int>(listText.size());
  }
  const std::string cells = ToCp437(listText, encoding_);
  Write(cells);
  return static_cast<int>(cells.size());
}

void TextScreen::WriteNumber(long long value) {
  Write(std::to_string(value));
}

void TextScreen::WriteLn() {
  NewLine();
}

void TextScreen::ClrScr() {
  for (int r = 1; r <= grid_.rows(); ++r)
    for (int c = 1; c <= grid_.cols(); ++c) grid_.Set(c, r, ' ', attr_);
  cursor_.col = 1;
  cursor_.row = 1;
}

}  // namespace kestrol
