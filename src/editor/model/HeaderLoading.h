#pragma once

#include "editor/model/EditorState.h"

#include <functional>

// How the editor reads a definition's header into its state: each field is classified by the
// first of its own 37 keys (in its own order) that the field holds anywhere, without regard to
// case, and sets its control with that control's rule, field after field in file order. Text
// values are trimmed; a yes/no value is yes only when it is "SI" in any case, untrimmed.
//
// This is not the catalogue's lookup: the editor's key order differs in its last keys and
// every line counts, so a key written twice is applied twice.
namespace HeaderLoading {

struct Context {
    // The cloud client's current folder for Google Drive or Dropbox, asked at each line.
    std::function<QString(EditorState::Kind)> cloudFolder;
    // Runs the rule of the option "Servidor FTP" on the state.
    std::function<void(EditorState&)> ftpChosen;
};

// Applies one field of the header file. A field that holds no key changes nothing.
void apply(EditorState& state, const QString& field, const Context& context);

// Applies one field of the selection list file: an entry appended unchecked.
void applySelection(EditorState& state, const QString& field);

} // namespace HeaderLoading
