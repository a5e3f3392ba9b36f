import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// The app bar of the help pages: the way back and the page's title.
ToolBar {
    id: bar

    property string title

    signal backRequested

    objectName: "helpAppBar"
    implicitHeight: Theme.helpAppBarHeight

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ToolButton {
            objectName: "helpBack"
            contentItem: MaterialIcon {
                codePoint: 0xE5C4
                color: Theme.textPrimary
                font.pixelSize: Theme.helpIcon
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: bar.backRequested()
        }
        Label {
            objectName: "helpTitle"
            Layout.fillWidth: true
            text: bar.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.textTitle
        }
    }
}
