pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Notes
import Vynora.PluginViews
import Vynora.Shared

// The note screen's formatting toolbar in the form its controller names: docked as a tile
// "Formatierung" that opens and closes (narrow screens) or as a row (wide ones), or floating as a
// panel over the top of the body whose header opens and closes it with a short fade. The pin at
// the end moves it between docked and floating.
Rectangle {
    id: bar

    required property NoteToolbarController toolbar
    required property RichTextEditor editor
    required property string title
    readonly property bool floatingPanel: bar.toolbar.form === "floating"
    readonly property bool row: bar.toolbar.form === "row"

    implicitHeight: column.implicitHeight + (bar.floatingPanel ? 2 * Theme.spacingSmall : 0)
    color: bar.floatingPanel ? Theme.surface : Qt.alpha(Theme.surface, 0)
    radius: bar.floatingPanel ? Theme.radiusSmall : 0
    border.color: Theme.divider
    border.width: bar.floatingPanel ? Theme.dividerThickness : 0

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: bar.floatingPanel ? Theme.spacingSmall : 0
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingTiny

            ItemDelegate {
                objectName: "toolbarHeader"
                Layout.fillWidth: true
                visible: !bar.row
                focusPolicy: Qt.NoFocus
                text: bar.title + "  " + (bar.toolbar.expanded ? "▾" : "▸")
                font.pixelSize: Theme.textSmall
                font.bold: true
                onClicked: bar.toolbar.toggleExpanded()
            }
            FormattingToolbar {
                objectName: "rowButtons"
                Layout.fillWidth: true
                visible: bar.row
                editor: bar.editor
            }
            ToolButton {
                objectName: "toolbarPin"
                text: "📌"
                focusPolicy: Qt.NoFocus
                highlighted: bar.toolbar.floating
                Accessible.name: bar.title
                onClicked: bar.toolbar.togglePin()
            }
        }
        FormattingToolbar {
            objectName: "panelButtons"
            Layout.fillWidth: true
            visible: !bar.row && opacity > 0
            opacity: bar.toolbar.expanded ? 1 : 0
            editor: bar.editor

            Behavior on opacity {
                NumberAnimation {
                    duration: Theme.indicatorAnimationMs
                }
            }
        }
    }
}
