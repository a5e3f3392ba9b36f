import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Club
import Vynora.Elements
import Vynora.Shared

// The page the list overview's "Spalten" opens: the columns editor of one list; the back arrow
// returns to the overview.
Page {
    id: page

    required property string spaceId
    property string boardId
    property string boardName

    objectName: "memberListSettingsPage"
    title: page.boardName
    background: Rectangle {
        color: Theme.background
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {}
            Label {
                Layout.fillWidth: true
                text: page.boardName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
        }
    }

    MemberColumnsEditor {
        anchors.fill: parent
        spaceId: page.spaceId
        boardId: page.boardId
    }
}
