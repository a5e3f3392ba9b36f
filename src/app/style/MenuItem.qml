import QtQuick
import QtQuick.Controls.Material as M
import Vynora.Shared

// A menu row in the size Material's own style gives it, above the default font of the app's style.
M.MenuItem {
    font.pixelSize: Theme.menuTextSize
}
