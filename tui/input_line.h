#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "tui/validators.h"
#include "tui/view.h"

namespace tui {

// A one-row text field of at most `max_length` bytes (1..255), scrolling horizontally when the
// text is wider than the field (arrows at the ends show hidden text). Keys: printable
// characters, Left, Right, Home, End, Backspace, Del; a click places the cursor.
//
// Taking the focus selects the whole text, so the first typed character replaces it. After
// each edit the validator's typing check runs on a copy of the whole new text: a refusal undoes
// the edit (text, cursor and selection as before); an acceptance takes the possibly changed
// copy, cut to the maximum.
//
// Record: a string of max N, N + 1 bytes: the length byte, then the characters; GetData clears
// all N + 1 bytes first. SetData with a length byte above N shows the first N characters.
class InputLine : public View {
  public:
    InputLine(const Rect& bounds, size_t max_length,
              std::unique_ptr<Validator> validator = nullptr);
    ~InputLine() override;

    // The line owns its validator; replacing it destroys the old one.
    void SetValidator(std::unique_ptr<Validator> validator);
    Validator* validator() const { return validator_.get(); }

    const std::string& Text() const { return text_; }
    // Sets the text (cut to the maximum), cursor at its end, nothing selected; no typing check.
    void SetText(std::string_view text);
    // Selects the whole text (or nothing), puts the cursor at the start or end, scrolls to it.
    void SelectAll(bool enable, bool cursor_at_start = false);
    size_t max_length() const { return max_length_; }
    size_t cursor_pos() const { return cur_pos_; }
    size_t first_pos() const { return first_pos_; }
    size_t sel_start() const { return sel_start_; }
    size_t sel_end() const { return sel_end_; }

    void Draw(Canvas& canvas) override;
    void HandleEvent(Event& event) override;
    void SetState(uint16_t flags, bool enable) override;
    // For any command but kCmCancel: the validator's Valid(text); on a refusal the line takes
    // the focus. A line without a validator is valid.
    bool Valid(uint16_t command) override;
    size_t DataSize() override;
    void GetData(void* record) override;
    void SetData(const void* record) override;

  protected:
    // Runs the typing check on `candidate`, the text after an edit; on acceptance the
    // (possibly changed) candidate becomes the text and true is returned.
    bool CheckTyping(std::string candidate);
    // Keeps the cursor within the visible part.
    void ScrollToCursor();

  private:
    void DeleteSelection();
    size_t max_length_;
    std::string text_;
    size_t cur_pos_ = 0;
    size_t first_pos_ = 0;
    size_t sel_start_ = 0;
    size_t sel_end_ = 0;
    std::unique_ptr<Validator> validator_;
};

}  // namespace tui
