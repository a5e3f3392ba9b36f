import QtQuick
import QtQuick.Controls.Material as M
import Vynora.Shared

// A list row: its icon in the secondary text colour, its text in the primary one.
M.ItemDelegate {
    id: control

    icon.color: Theme.listRowIcon
    M.Material.foreground: Theme.listRowText
}
