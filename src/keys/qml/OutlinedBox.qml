import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared

// A framed box with a bold title line and a text below it.
Rectangle {
    id: box

    property string title
    property string text

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 2 * Theme.spacingMedium
    color: Qt.alpha(Theme.background, 0)
    border.color: Theme.divider
    radius: Theme.radiusSmall

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        spacing: Theme.spacingSmall

        Label {
            Layout.fillWidth: true
            text: box.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.weight: Font.Bold
        }
        Label {
            Layout.fillWidth: true
            text: box.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
    }
}
