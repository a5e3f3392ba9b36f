import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// One entry of a sheet: its icon, its text and an optional small line below; greyed when it
// cannot be chosen.
ItemDelegate {
    id: entry

    property int codePoint
    property string label
    property string subtitle
    property color tone: Theme.textPrimary

    Layout.fillWidth: true
    focusPolicy: Qt.StrongFocus // qmllint disable type
    Keys.onReturnPressed: entry.clicked()
    Keys.onEnterPressed: entry.clicked()

    contentItem: RowLayout {
        spacing: Theme.spacingLarge

        MaterialIcon {
            codePoint: entry.codePoint
            color: entry.enabled ? entry.tone : Theme.textFaint
            font.pixelSize: Theme.iconSmall
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            Label {
                Layout.fillWidth: true
                text: entry.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: entry.enabled ? entry.tone : Theme.textFaint
                font.pixelSize: Theme.textBody
            }
            Label {
                Layout.fillWidth: true
                visible: entry.subtitle.length > 0
                text: entry.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
        }
        MaterialIcon {
            objectName: "entryCheck"
            visible: entry.checked
            codePoint: 0xE5CA
            color: Theme.primary
            font.pixelSize: Theme.iconSmall
        }
    }
}
