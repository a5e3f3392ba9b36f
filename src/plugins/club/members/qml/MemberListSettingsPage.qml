import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Club
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// The page the list overview's "Spalten" opens: the columns sheet of one list over an empty page;
// closing the sheet goes back.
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

    MemberListSettingsSheet {
        id: sheet
        spaceId: page.spaceId
        boardId: page.boardId
    }

    Button {
        objectName: "memberListSettingsOpen"
        anchors.centerIn: parent
        text: I18n.t("Spalten")
        onClicked: sheet.open()
    }

    Component.onCompleted: sheet.open()
}
