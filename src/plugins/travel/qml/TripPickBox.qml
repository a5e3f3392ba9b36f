import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// A tappable box of an editor: its label above the value; with `clearable` a cross that takes
// the value away.
ColumnLayout {
    id: box

    property string label
    property string value
    property bool clearable: false

    signal picking
    signal cleared

    Layout.fillWidth: true
    spacing: Theme.spacingTiny
    Label {
        text: box.label
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textCaption
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 0
        Button {
            objectName: box.objectName + "Button"
            Layout.fillWidth: true
            flat: true
            text: box.value
            onClicked: box.picking()
        }
        ToolButton {
            objectName: box.objectName + "Clear"
            visible: box.clearable
            Accessible.name: I18n.t("Entfernen")
            onClicked: box.cleared()
            contentItem: MaterialIcon {
                // close
                codePoint: 0xE5CD
                font.pixelSize: Theme.iconSmall
                color: Theme.textSecondary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
