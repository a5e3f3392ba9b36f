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

// The polls of a space, each in a channel or a section: a card per poll, voting, the results
// after the own vote or once closed, closing and deleting; the add button opens the create page.
Page {
    id: screen

    required property string spaceId
    readonly property SpacePollsController controller: list

    objectName: "spacePollsScreen"
    title: ListLabels.polls()
    background: Rectangle {
        color: Theme.background
    }

    SpacePollsController {
        id: list
        spaceId: screen.spaceId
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
                objectName: "spacePollsHelp"
                visible: !list.spaceFound
                topic: "polls"
            }
        }
    }

    Label {
        objectName: "spacePollsNoSpace"
        anchors.centerIn: parent
        visible: !list.spaceFound
        text: "Space not found"
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }

    BusyIndicator {
        objectName: "spacePollsLoading"
        anchors.centerIn: parent
        visible: list.spaceFound && list.loading
        running: visible
    }

    ColumnLayout {
        objectName: "spacePollsEmpty"
        anchors.centerIn: parent
        visible: list.spaceFound && !list.loading && list.polls.count === 0
        spacing: Theme.spacingSmall
        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            // poll
            codePoint: 0xF0CC
            font.pixelSize: Theme.iconHuge
            color: Theme.textSecondary
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: I18n.pick({
                "de": "Noch keine Umfragen erstellt",
                "en": "No polls created yet",
                "nl": "Nog geen peilingen gemaakt",
                "fr": "Aucun sondage créé pour l’instant",
                "es": "Aún no se han creado encuestas",
                "it": "Ancora nessun sondaggio creato",
                "pt": "Ainda não foram criadas sondagens"
            })
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textLarge
            font.weight: Font.DemiBold
        }
    }

    ListView {
        id: cards
        objectName: "spacePollCards"
        anchors.fill: parent
        visible: list.spaceFound && !list.loading
        model: list.polls
        spacing: Theme.spacingMedium
        topMargin: Theme.spacingMedium
        leftMargin: Theme.spacingMedium
        rightMargin: Theme.spacingMedium
        bottomMargin: Theme.listFabClearance
        clip: true
        delegate: SpacePollCard {
            width: cards.width - cards.leftMargin - cards.rightMargin
        }
    }

    RoundButton {
        objectName: "spacePollAdd"
        visible: list.spaceFound
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        width: Theme.buttonHeight
        height: Theme.buttonHeight
        highlighted: true
        text: "+"
        font.pixelSize: Theme.textTitle
        onClicked: {
            list.openEditor();
            editorPage.open();
        }
    }

    component SpacePollCard: Frame {
        id: card
        required property string key
        required property string question
        required property bool closed
        required property string target
        required property string totalLine
        required property bool canManage
        required property bool showResults
        required property var options

        objectName: "spacePollCard_" + card.key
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
                    objectName: "spacePollQuestion"
                    Layout.fillWidth: true
                    text: card.question
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textLarge
                    font.weight: Font.DemiBold
                }
                Label {
                    objectName: "spacePollClosed"
                    visible: card.closed
                    text: I18n.pick({
                        "de": "Beendet",
                        "en": "Closed",
                        "nl": "Afgelopen",
                        "fr": "Terminé",
                        "es": "Finalizada",
                        "it": "Terminato",
                        "pt": "Terminada"
                    })
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textCaption
                    leftPadding: Theme.spacingSmall
                    rightPadding: Theme.spacingSmall
                    background: Rectangle {
                        radius: Theme.radiusSmall
                        color: Qt.alpha(Theme.textSecondary, Theme.listLeadingTint)
                    }
                }
            }
            Label {
                objectName: "spacePollTarget"
                Layout.fillWidth: true
                text: card.target
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            Repeater {
                model: card.options.length
                delegate: SpacePollOptionRow {
                    required property int index
                    Layout.fillWidth: true
                    optionIndex: index
                    modelData: card.options[index]
                    pollId: card.key
                    open: !card.closed
                    showResults: card.showResults
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    objectName: "spacePollTotal"
                    Layout.fillWidth: true
                    text: card.totalLine
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
                Button {
                    objectName: "spacePollClose"
                    visible: !card.closed && card.canManage
                    flat: true
                    text: I18n.pick({
                        "de": "Umfrage schließen",
                        "en": "Close poll",
                        "nl": "Peiling sluiten",
                        "fr": "Clore le sondage",
                        "es": "Cerrar encuesta",
                        "it": "Chiudi sondaggio",
                        "pt": "Fechar sondagem"
                    })
                    onClicked: list.closePoll(card.key)
                }
                ToolButton {
                    objectName: "spacePollDelete"
                    visible: card.canManage
                    ToolTip.visible: hovered
                    ToolTip.text: "Umfrage löschen"
                    contentItem: MaterialIcon {
                        // delete
                        codePoint: 0xE872
                        font.pixelSize: Theme.iconSmall
                        color: Theme.error
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: {
                        deleteDialog.pollId = card.key;
                        deleteDialog.open();
                    }
                }
            }
        }
    }

    component SpacePollOptionRow: Rectangle {
        id: row
        property int optionIndex
        property var modelData
        property string pollId
        property bool open
        property bool showResults

        objectName: "spacePollOption_" + row.optionIndex
        implicitHeight: optionColumn.implicitHeight + 2 * Theme.spacingSmall
        radius: Theme.pollOptionRadius
        color: Theme.cardBackground
        border.width: row.modelData.held ? Theme.pollHeldBorder : 1
        border.color: row.modelData.held ? Theme.primary : Theme.divider

        MouseArea {
            objectName: "spacePollOptionTap"
            anchors.fill: parent
            enabled: row.open
            onClicked: list.vote(row.pollId, row.optionIndex)
        }

        ColumnLayout {
            id: optionColumn
            anchors.fill: parent
            anchors.margins: Theme.spacingSmall
            spacing: Theme.spacingTiny
            RowLayout {
                Layout.fillWidth: true
                Label {
                    objectName: "spacePollOptionText"
                    Layout.fillWidth: true
                    text: row.modelData.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                    font.weight: row.modelData.held ? Font.DemiBold : Font.Normal
                }
                Label {
                    objectName: "spacePollOptionPercent"
                    visible: row.showResults
                    text: row.modelData.percent
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textNote
                    font.weight: Font.DemiBold
                }
            }
            Rectangle {
                objectName: "spacePollOptionBar"
                Layout.fillWidth: true
                visible: row.showResults
                implicitHeight: Theme.pollBarSmall
                radius: Theme.pollBarSmall / 2
                color: Theme.divider
                Rectangle {
                    width: parent.width * row.modelData.share
                    height: parent.height
                    radius: parent.radius
                    color: Theme.primary
                }
            }
        }
    }

    Dialog {
        id: deleteDialog
        objectName: "spacePollDeleteDialog"
        property string pollId
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(screen.width - 2 * Theme.spacingLarge, Theme.dialogWidth)
        title: "Umfrage löschen?"
        ColumnLayout {
            anchors.fill: parent
            Label {
                Layout.fillWidth: true
                text: "Diese Umfrage und alle abgegebenen Stimmen werden dauerhaft gelöscht."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "spacePollDeleteCancel"
                text: PluginLabels.cancel()
                flat: true
                onClicked: deleteDialog.reject()
            }
            Button {
                objectName: "spacePollDeleteConfirm"
                text: "Löschen"
                flat: true
                contentItem: Label {
                    text: "Löschen"
                    textFormat: Text.PlainText
                    color: Theme.error
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: deleteDialog.accept()
            }
        }
        onAccepted: list.deletePoll(deleteDialog.pollId)
    }

    Popup {
        id: editorPage
        objectName: "pollEditorPage"
        parent: Overlay.overlay
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        padding: 0
        modal: true
        closePolicy: Popup.CloseOnEscape
        PollEditor {
            anchors.fill: parent
            editor: list.editor
            onSubmitted: {
                editorPage.close();
                list.createFromEditor();
            }
            onDismissed: editorPage.close()
        }
    }
}
