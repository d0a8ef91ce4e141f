#pragma once

#include "editor/model/EditorState.h"

class QWidget;

// The one place that shows the editor's state in its widgets and the one that reads it back.
// Controls are found by their names, array members by their DataField, so the pages that other
// classes add to the window take part as long as their fields belong to "txtfields".
namespace EditorView {

EditorState read(QWidget* form);
void show(QWidget* form, const EditorState& state);

// Empties the copy type list and adds its four items with their pictures.
void fillCopyTypes(QWidget* form);

} // namespace EditorView
