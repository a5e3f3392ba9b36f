import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// The app bar of the legal and licence pages: back and the title.
ToolBar {
    id: bar

    property string title

    RowLayout {
        anchors.fill: parent

        ToolButton {
            visible: Navigation.depth > 1
            onClicked: Navigation.back()

            contentItem: MaterialIcon {
                // arrow_back
                codePoint: 0xE5C4
                color: Theme.textPrimary
                font.pixelSize: Theme.iconMedium
            }
        }
        Label {
            Layout.fillWidth: true
            text: bar.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.textTitle
        }
    }
}
