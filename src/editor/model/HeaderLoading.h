#pragma once

#include "editor/model/EditorState.h"

#include <QStringList>

// How the editor reads a definition's header into its state: each field is classified by the
// first of its own 37 keys (in its own order) that the field holds anywhere, without regard to
// case, and sets its control with that control's rule, field after field in file order. Text
// values are trimmed; a yes/no value is yes only when it is "SI" in any case, untrimmed.
//
// This is not the catalogue's lookup: the editor's key order differs in its last keys and
// every line counts, so a key written twice is applied twice.
//
// Loading touches nothing but the state; what the editor has to do besides showing it comes
// back as its effects.
namespace HeaderLoading {

struct Effects {
    // "Servidor FTP" was chosen by the file: the editor starts a fresh FTP session, and the
    // panel stays closed, as it opens only for the operator's own choice.
    bool ftpChosen = false;
};

// Applies the fields of the header file in order. A field that holds no key changes nothing.
// The cloud folders are the ones configured at the moment of each line.
Effects applyHeader(EditorState& state, const QStringList& fields);

// Applies the fields of the selection list file: each an entry appended unchecked.
void applySelection(EditorState& state, const QStringList& fields);

} // namespace HeaderLoading
