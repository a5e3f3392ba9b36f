import QtQuick
import QtQuick.Controls.Material as M

// A tool tip in the weight Material's own style gives it; its size is the style's default font.
M.ToolTip {
    font.weight: Font.Medium
}
