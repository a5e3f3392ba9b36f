import QtQuick

// An item of a personal sheet: the name carries the edit icon and opens the item for editing;
// the take-back button has no long press (items are deleted from the edit dialog).
TallyItemTile {
    editable: true
    deletable: false
}
