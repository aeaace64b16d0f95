#pragma once

#include <cstddef>
#include <memory>

#include "tui/file_system.h"
#include "tui/input_line.h"
#include "tui/validators.h"

namespace vindry {

// An input line for a directory. When the dialog's data are collected, a text that does not
// end with a backslash gets one appended to the line's own text first (shown from then on;
// never beyond the line's maximum), so every stored directory ends with its backslash and
// file names can be appended to it as they are.
class PathInputLine : public tui::InputLine {
  public:
    using tui::InputLine::InputLine;
    void GetData(void* record) override;
};

// An input line for the file to hatch, where the space bar (also with Shift) opens the
// file-open dialog ("Pick a File", wildcard "*.*") on `files`. A chosen file's full path
// replaces the text, all of it selected; Cancel leaves the text as it was. The blank itself
// is never typed. `files` must outlive the line.
class PickFileInputLine : public tui::InputLine {
  public:
    PickFileInputLine(const tui::Rect& bounds, size_t max_length,
                      std::unique_ptr<tui::Validator> validator, tui::FileSystem& files);
    void HandleEvent(tui::Event& event) override;

  private:
    void PickFile();
    tui::FileSystem& files_;
};

}  // namespace vindry
