import QtQuick

// An item of a personal sheet, new or edited: the name takes the focus at opening; an edited one
// offers "Löschen" first, without asking again.
TallyItemDialog {
    focusName: true
}
