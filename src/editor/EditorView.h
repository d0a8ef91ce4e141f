#pragma once

#include "editor/model/EditorState.h"

class QWidget;

// How FrmBckNew shows its state in its own controls and reads it back: `form` is the frame
// that holds them (Frame1: fields, options, boxes, the copy type list, the selection list).
// Controls are found by their names, array members by their DataField; the pages beside Frame1
// hold their own.
namespace EditorView {

EditorState read(QWidget* form);
void show(QWidget* form, const EditorState& state);

// Empties the copy type list and adds its four items with their pictures.
void fillCopyTypes(QWidget* form);

} // namespace EditorView
