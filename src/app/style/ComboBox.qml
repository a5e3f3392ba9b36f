import QtQuick
import QtQuick.Controls.Material as M
import Vynora.Shared

// A choice box and its rows in the size Material's own style gives them, above the default font of
// the app's style.
M.ComboBox {
    font.pixelSize: Theme.menuTextSize
}
