#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "tui/text_field.h"
#include "tui/validators.h"
#include "tui/view.h"

namespace tui {

// A pasted text as one line: each run of line breaks (CR, LF, CR LF, empty lines among them)
// becomes one blank, line breaks at its start and end are dropped, a tab is a blank, and other
// control bytes (0x00..0x1F, 0x7F) are dropped.
// "MyTool v1.0\r\n(c) 1995\r\n\r\nFreeware\r\n" -> "MyTool v1.0 (c) 1995 Freeware"
std::string PastedLine(std::string_view text);

// A one-row text field of at most `max_length` bytes (1..255), scrolling horizontally when the
// text is wider than the field (arrows at the ends show hidden text). Keys: printable
// characters, Left, Right, Home, End, Backspace, Del; a click places the cursor.
//
// Taking the focus selects the whole text, so the first typed character replaces it. After
// each edit the validator's typing check runs on a copy of the whole new text: a refusal undoes
// the edit (text, cursor and selection as before); an acceptance takes the possibly changed
// copy, cut to the maximum.
//
// A paste (EventType::kPaste) is text only: its lines joined (PastedLine), each character
// entered as if typed, what does not fit dropped. Nothing in it leaves the line as a key.
//
// Data: a line may be bound to a text field of a program's record (TextBinding). It then
// takes the field's size as its maximum, LoadData loads the field's text (all selected) and
// StoreData hands the line's text over into the field. An unbound line transfers nothing.

class InputLine : public View {
  public:
    // A line of at most `max_length` bytes (cut to 1..255), bound to no field.
    InputLine(const Rect& bounds, size_t max_length,
              std::unique_ptr<Validator> validator = nullptr);
    // A line bound to `field`, an owned TextField<N>: its maximum is the field's N, so the
    // line and the record field cannot differ in size.
    template <class Field>
    InputLine(const Rect& bounds, std::unique_ptr<Field> field,
              std::unique_ptr<Validator> validator = nullptr)
        : InputLine(bounds, Field::kMaxLength, std::move(validator)) {
        static_assert(std::is_base_of_v<TextBinding, Field>, "a line is bound to a TextField");
        field_ = std::move(field);
    }
    ~InputLine() override;

    // The line owns its validator; replacing it destroys the old one.
    void SetValidator(std::unique_ptr<Validator> validator);
    Validator* validator() const { return validator_.get(); }

    const std::string& Text() const { return text_; }
    // Sets the text (cut to the maximum), cursor at its end, nothing selected; no typing check.
    void SetText(std::string_view text);
    // Sets the text (cut to the maximum) as loaded data: all of it selected, so the first key
    // typed replaces it. No typing check.
    void Load(std::string_view text);
    // The field the line is bound to, or null.
    TextBinding* field() const { return field_.get(); }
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
    // From and into the bound field (nothing when unbound). StoreData hands over the text as
    // it stands; a derived line may first complete its own text and then call this.
    void LoadData() override;
    void StoreData() override;

  protected:
    // Enters a pasted text (CP437, its control bytes as they came) by PastedLine, character by
    // character as typed, until the line is full; the rest is dropped.
    void Paste(std::string_view text);
    // Runs the typing check on `candidate`, the text after an edit; on acceptance the
    // (possibly changed) candidate becomes the text and true is returned.
    bool CheckTyping(std::string candidate);
    // Keeps the cursor within the visible part.
    void ScrollToCursor();

  private:
    // What an edit may change, kept so that a refused edit can be undone.
    struct EditState {
        std::string text;
        size_t cur_pos;
        size_t first_pos;
        size_t sel_start;
        size_t sel_end;
    };
    EditState SaveEdit() const;
    void RestoreEdit(EditState state);

    // The steps of HandleEvent: a click places the cursor (a double click selects all); a key
    // moves the cursor, deletes or types. Each key step returns false for a key it does not
    // take.
    void HandleMouseDown(Event& event);
    void HandleKey(Event& event);
    bool MoveCursor(uint16_t key_code);
    bool DeleteAtCursor(uint16_t key_code);
    // Puts a character (not a control byte) in place of the selection, at the cursor when
    // there is room; the caller runs the typing check.
    bool TypeCharacter(uint8_t c);
    void DeleteSelection();
    size_t max_length_;
    std::string text_;
    size_t cur_pos_ = 0;
    size_t first_pos_ = 0;
    size_t sel_start_ = 0;
    size_t sel_end_ = 0;
    std::unique_ptr<Validator> validator_;
    std::unique_ptr<TextBinding> field_;
};

}  // namespace tui
