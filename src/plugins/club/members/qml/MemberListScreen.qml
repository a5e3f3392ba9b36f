import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Vynora.Club
import Vynora.Elements
import Vynora.Help
import Vynora.Keys
import Vynora.Shared
import Vynora.Ui

// One member list: the page "mitglieder.board" that the list overview, the channel's module
// entry and the space overview open. The body lies behind the vault gate of the list's channel.
// Member values, labels and the list's name come from members: plain text only.
Page {
    id: screen

    required property string spaceId
    property string boardId
    property string boardName
    readonly property MemberListController controller: members

    objectName: "memberListScreen"
    title: members.found ? members.title : ""
    background: Rectangle {
        color: Theme.background
    }

    MemberListController {
        id: members
        spaceId: screen.spaceId
        boardId: screen.boardId
        onEditorOpened: editor.open()
        onEditorClosed: editor.close()
        onImportOpened: importPage.open()
        onImportFinished: importPage.close()
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                objectName: "memberListTitle"
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                objectName: "memberListSort"
                visible: members.found
                ToolTip.visible: hovered
                ToolTip.text: I18n.t("Sortieren")
                onClicked: sortSheet.open()
                contentItem: MaterialIcon {
                    // sort, arrow_upward, arrow_downward
                    codePoint: members.sortLook === "up" ? 0xE5D8 : members.sortLook === "down" ? 0xE5DB : 0xE164
                    font.pixelSize: Theme.iconMedium
                    color: members.sortLook === "none" ? Theme.textSecondary : Theme.primary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            ToolButton {
                objectName: "memberListMenuButton"
                visible: members.found
                onClicked: listMenu.open()
                contentItem: MaterialIcon {
                    // more_vert
                    codePoint: 0xE5D4
                    font.pixelSize: Theme.iconMedium
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                Menu {
                    id: listMenu
                    objectName: "memberListMenu"
                    MenuItem {
                        objectName: "memberListImport"
                        visible: members.mayWrite
                        height: visible ? implicitHeight : 0
                        text: I18n.t("Aus CSV einlesen …")
                        onTriggered: fileDialog.open()
                    }
                    MenuItem {
                        objectName: "memberListExport"
                        text: I18n.t("Als CSV ausgeben")
                        onTriggered: exportDialog.open()
                    }
                }
            }
            HelpButton {
                objectName: "memberListHelp"
                topic: "mitglieder"
            }
        }
    }

    Label {
        objectName: "memberListGone"
        anchors.centerIn: parent
        visible: !members.found
        text: I18n.t("Diese Liste gibt es nicht mehr.")
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }

    VaultGate {
        anchors.fill: parent
        visible: members.found
        roomId: members.channelId
        // qmllint disable unqualified
        body: Component {
            MemberListBody {
                controller: members
            }
        }
        // qmllint enable unqualified
    }

    FileDialog {
        id: fileDialog
        objectName: "memberListFileDialog"
        fileMode: FileDialog.OpenFile
        onAccepted: members.openImportFile(selectedFile)
    }

    MemberListSortSheet {
        id: sortSheet
        controller: members
    }

    MemberEntryEditor {
        id: editor
        controller: members
    }

    MemberCsvImportScreen {
        id: importPage
        controller: members
    }

    Dialog {
        id: exportDialog
        objectName: "memberListExportDialog"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(screen.width - 2 * Theme.spacingLarge, Theme.dialogWidth)
        title: I18n.t("Als CSV ausgeben")
        onAboutToShow: exportText.text = members.exportCsv()
        ScrollView {
            // The dialog takes its height from its content's implicit size.
            implicitWidth: exportDialog.availableWidth
            implicitHeight: Math.min(500, screen.height * 0.6)
            clip: true
            TextArea {
                id: exportText
                objectName: "memberListExportText"
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                font.family: "monospace"
                font.pixelSize: Theme.textSmall
                wrapMode: TextEdit.NoWrap
                color: Theme.textPrimary
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "memberListExportClose"
                text: I18n.t("Schliessen")
                onClicked: exportDialog.close()
            }
        }
    }
}
