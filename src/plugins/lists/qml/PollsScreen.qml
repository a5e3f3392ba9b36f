pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Lists
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// The polls of a chat: a card per poll with its options, counts, bars and voters; voting, the
// editor for a new or changed poll, closing and reopening, deleting.
Page {
    id: screen

    required property string roomId
    readonly property PollsScreenController controller: polls

    objectName: "pollsScreen"
    title: I18n.t("Umfragen")
    background: Rectangle {
        color: Theme.background
    }

    PollsScreenController {
        id: polls
        roomId: screen.roomId
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
            HelpButton {
                objectName: "pollsHelp"
                topic: "poll"
            }
        }
    }

    BusyIndicator {
        objectName: "pollsLoading"
        anchors.centerIn: parent
        visible: polls.loading
        running: visible
    }

    Label {
        objectName: "pollsEmpty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.spacingPage, Theme.readableWidth)
        visible: !polls.loading && polls.polls.count === 0
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: I18n.t("Noch keine Umfrage. Frag die anderen etwas — jeder im Chat kann abstimmen.")
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }

    ListView {
        id: cards
        objectName: "pollCards"
        anchors.fill: parent
        visible: !polls.loading
        model: polls.polls
        spacing: Theme.spacingMedium
        topMargin: Theme.spacingMedium
        leftMargin: Theme.spacingMedium
        rightMargin: Theme.spacingMedium
        bottomMargin: Theme.listFabClearance
        clip: true
        delegate: PollCard {
            width: cards.width - cards.leftMargin - cards.rightMargin
        }
    }

    RoundButton {
        objectName: "pollAdd"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        width: Theme.buttonHeight
        height: Theme.buttonHeight
        highlighted: true
        text: "+"
        font.pixelSize: Theme.textTitle
        onClicked: polls.openEditor("")
    }

    component PollCard: Frame {
        id: card
        required property string key
        required property string question
        required property string status
        required property bool canManage
        required property bool closed
        required property bool multiSelect
        required property string closeLabel
        required property var options

        objectName: "pollCard_" + card.key
        background: Rectangle {
            color: Theme.cardBackground
            radius: Theme.radiusSmall
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: Theme.spacingSmall

            RowLayout {
                Layout.fillWidth: true
                Label {
                    objectName: "pollQuestion"
                    Layout.fillWidth: true
                    text: card.question
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textLarge
                    font.weight: Font.DemiBold
                }
                ToolButton {
                    objectName: "pollMenu"
                    visible: card.canManage
                    text: "⋮"
                    onClicked: menu.open()
                    Menu {
                        id: menu
                        MenuItem {
                            objectName: "pollEdit"
                            text: PluginLabels.edit()
                            onTriggered: polls.openEditor(card.key)
                        }
                        MenuItem {
                            objectName: "pollClose"
                            text: card.closeLabel
                            onTriggered: polls.toggleClosed(card.key)
                        }
                        MenuItem {
                            objectName: "pollDelete"
                            text: PluginLabels.remove()
                            onTriggered: {
                                deleteDialog.pollId = card.key;
                                deleteDialog.text = polls.deleteQuestion(card.key);
                                deleteDialog.open();
                            }
                        }
                    }
                }
            }
            Label {
                objectName: "pollStatus"
                Layout.fillWidth: true
                text: card.status
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            Repeater {
                model: card.options.length
                delegate: OptionRow {
                    required property int index
                    Layout.fillWidth: true
                    optionIndex: index
                    modelData: card.options[index]
                    pollId: card.key
                    open: !card.closed
                    multiSelect: card.multiSelect
                }
            }
        }
    }

    component OptionRow: ItemDelegate {
        id: row
        property int optionIndex
        property var modelData
        property string pollId
        property bool open
        property bool multiSelect
        readonly property color mark: row.modelData.held ? Theme.primary : Theme.textSecondary

        objectName: "pollOption_" + row.optionIndex
        enabled: row.open
        padding: Theme.spacingTiny
        onClicked: polls.vote(row.pollId, row.optionIndex)

        contentItem: ColumnLayout {
            spacing: Theme.spacingTiny
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingSmall
                MaterialIcon {
                    objectName: "pollOptionMark"
                    // check_box / check_box_outline_blank, radio_button_checked / unchecked.
                    codePoint: row.multiSelect ? (row.modelData.held ? 0xE834 : 0xE835) : (row.modelData.held ? 0xE837 : 0xE836)
                    font.pixelSize: Theme.iconSmall
                    color: row.mark
                }
                Label {
                    objectName: "pollOptionText"
                    Layout.fillWidth: true
                    text: row.modelData.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                    font.weight: row.modelData.held ? Font.DemiBold : Font.Normal
                }
                Label {
                    objectName: "pollOptionCount"
                    text: row.modelData.count
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                    font.weight: Font.DemiBold
                }
            }
            Rectangle {
                objectName: "pollOptionBar"
                Layout.fillWidth: true
                implicitHeight: Theme.pollBar
                radius: Theme.pollBar / 2
                color: Theme.divider
                Rectangle {
                    width: parent.width * row.modelData.share
                    height: parent.height
                    radius: parent.radius
                    color: row.modelData.held ? Theme.primary : Theme.textSecondary
                }
            }
            Label {
                objectName: "pollOptionVoters"
                Layout.fillWidth: true
                visible: row.modelData.count > 0
                text: row.modelData.names
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textCaption
            }
        }
    }

    Dialog {
        id: deleteDialog
        objectName: "pollDeleteDialog"
        property string pollId
        property string text
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(screen.width - 2 * Theme.spacingLarge, Theme.dialogWidth)
        title: I18n.t("Umfrage löschen?")
        ColumnLayout {
            anchors.fill: parent
            Label {
                objectName: "pollDeleteText"
                Layout.fillWidth: true
                text: deleteDialog.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "pollDeleteCancel"
                text: PluginLabels.cancel()
                flat: true
                onClicked: deleteDialog.reject()
            }
            Button {
                objectName: "pollDeleteConfirm"
                text: PluginLabels.remove()
                flat: true
                contentItem: Label {
                    text: PluginLabels.remove()
                    textFormat: Text.PlainText
                    color: Theme.error
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: deleteDialog.accept()
            }
        }
        onAccepted: polls.deletePoll(deleteDialog.pollId)
    }

    PollEditDialog {
        controller: polls
        width: Math.min(screen.width - 2 * Theme.spacingLarge, Theme.dialogWidth)
    }
}
