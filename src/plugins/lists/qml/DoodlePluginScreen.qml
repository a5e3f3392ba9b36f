pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Chat
import Vynora.Elements
import Vynora.Help
import Vynora.Lists
import Vynora.Shared
import Vynora.Ui

// "Terminfindung" of a chat: a card per date poll with its slots, answers and the best date;
// the editor, the slot picker, fixing a date and deleting. The texts are fixed German ones.
Page {
    id: screen

    required property string roomId
    readonly property DoodleScreenController controller: doodles

    objectName: "doodlePluginScreen"
    title: I18n.t("Terminfindung")
    background: Rectangle {
        color: Theme.background
    }

    DoodleScreenController {
        id: doodles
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
                objectName: "doodleHelp"
                topic: "doodle"
            }
        }
    }

    BusyIndicator {
        objectName: "doodleLoading"
        anchors.centerIn: parent
        visible: doodles.loading
        running: visible
    }

    Label {
        objectName: "doodleEmpty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.spacingPage, Theme.readableWidth)
        visible: !doodles.loading && doodles.doodles.count === 0
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "Noch keine Terminfrage. Schlag ein paar Termine vor — jeder trägt ein, wann er kann."
        textFormat: Text.PlainText
        color: Theme.textTertiary
        font.pixelSize: Theme.textBody
    }

    ListView {
        id: cards
        objectName: "doodleCards"
        anchors.fill: parent
        visible: !doodles.loading
        model: doodles.doodles
        spacing: Theme.spacingMedium
        topMargin: Theme.spacingMedium
        leftMargin: Theme.spacingMedium
        rightMargin: Theme.spacingMedium
        bottomMargin: Theme.listFabClearance
        clip: true
        delegate: DoodleCard {
            width: cards.width - cards.leftMargin - cards.rightMargin
        }
    }

    RoundButton {
        objectName: "doodleAdd"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        width: Theme.buttonHeight
        height: Theme.buttonHeight
        highlighted: true
        icon.color: Theme.onBadge
        text: "+"
        font.pixelSize: Theme.textTitle
        onClicked: doodles.openEditor("")
    }

    component DoodleCard: Frame {
        id: card
        required property string key
        required property string title
        required property string status
        required property bool canManage
        required property bool closed
        required property var slots

        objectName: "doodleCard_" + card.key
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
                    objectName: "doodleTitle"
                    Layout.fillWidth: true
                    text: card.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textLarge
                    font.weight: Font.DemiBold
                }
                ToolButton {
                    objectName: "doodleMenu"
                    visible: card.canManage
                    text: "⋮"
                    onClicked: menu.open()
                    Menu {
                        id: menu
                        MenuItem {
                            objectName: "doodleEdit"
                            text: "Bearbeiten"
                            onTriggered: doodles.openEditor(card.key)
                        }
                        MenuItem {
                            objectName: "doodleReopen"
                            text: "Wieder öffnen"
                            visible: card.closed
                            height: visible ? implicitHeight : 0
                            onTriggered: doodles.reopen(card.key)
                        }
                        MenuItem {
                            objectName: "doodleDelete"
                            text: "Löschen"
                            onTriggered: {
                                deleteDialog.doodleId = card.key;
                                deleteDialog.text = doodles.deleteQuestion(card.key);
                                deleteDialog.open();
                            }
                        }
                    }
                }
            }
            Label {
                objectName: "doodleStatus"
                Layout.fillWidth: true
                text: card.status
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textTertiary
                font.pixelSize: Theme.textSmall
            }
            Repeater {
                model: card.slots.length
                delegate: SlotRow {
                    required property int index
                    Layout.fillWidth: true
                    slotIndex: index
                    modelData: card.slots[index]
                    doodleId: card.key
                    open: !card.closed
                    canManage: card.canManage
                }
            }
        }
    }

    component SlotRow: Rectangle {
        id: row
        property int slotIndex
        property var modelData
        property string doodleId
        property bool open
        property bool canManage

        objectName: "doodleSlot_" + row.slotIndex
        implicitHeight: slotColumn.implicitHeight + 2 * Theme.spacingSmall
        radius: Theme.radiusSmall
        color: row.modelData.highlighted ? Qt.alpha(Theme.primary, Theme.listHighlightTint) : "transparent"
        border.width: row.modelData.highlighted ? Theme.listHighlightBorder : 1
        border.color: row.modelData.highlighted ? Theme.primary : Theme.divider

        ColumnLayout {
            id: slotColumn
            anchors.fill: parent
            anchors.margins: Theme.spacingSmall
            spacing: Theme.spacingTiny

            RowLayout {
                Layout.fillWidth: true
                Label {
                    objectName: "doodleSlotLabel"
                    Layout.fillWidth: true
                    text: row.modelData.label
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                    font.weight: row.modelData.highlighted ? Font.DemiBold : Font.Normal
                }
                MaterialIcon {
                    objectName: "doodleDecided"
                    visible: row.modelData.decided
                    // event_available: a calendar with a check mark.
                    codePoint: 0xE614
                    font.pixelSize: Theme.listDecidedIcon
                    color: Theme.primary
                }
                Label {
                    objectName: "doodleBest"
                    visible: row.modelData.best
                    text: "Bester Termin"
                    textFormat: Text.PlainText
                    color: Theme.primary
                    font.pixelSize: Theme.textCaption
                    font.weight: Font.DemiBold
                }
            }
            Label {
                objectName: "doodleCounts"
                text: row.modelData.counts
                textFormat: Text.PlainText
                color: Theme.textTertiary
                font.pixelSize: Theme.textCaption
            }
            Label {
                objectName: "doodleNames"
                Layout.fillWidth: true
                visible: row.modelData.names !== ""
                text: row.modelData.names
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textTertiary
                font.pixelSize: Theme.textCaption
            }
            RowLayout {
                Layout.fillWidth: true
                visible: row.open
                spacing: Theme.spacingSmall
                AnswerButton {
                    objectName: "doodleAnswerNo"
                    text: "Nein"
                    value: 0
                    tint: Theme.error
                    selected: row.modelData.own === 0
                    onClicked: doodles.answer(row.doodleId, row.slotIndex, 0)
                }
                AnswerButton {
                    objectName: "doodleAnswerMaybe"
                    text: "Vielleicht"
                    value: 1
                    tint: Theme.listMaybeAnswer
                    selected: row.modelData.own === 1
                    onClicked: doodles.answer(row.doodleId, row.slotIndex, 1)
                }
                AnswerButton {
                    objectName: "doodleAnswerYes"
                    text: "Ja"
                    value: 2
                    tint: Theme.success
                    selected: row.modelData.own === 2
                    onClicked: doodles.answer(row.doodleId, row.slotIndex, 2)
                }
                Item {
                    Layout.fillWidth: true
                }
                Button {
                    objectName: "doodleFix"
                    visible: row.canManage
                    flat: true
                    text: "Festlegen"
                    onClicked: {
                        fixDialog.doodleId = row.doodleId;
                        fixDialog.slotIndex = row.slotIndex;
                        fixDialog.text = doodles.fixQuestion(row.doodleId, row.slotIndex);
                        fixDialog.open();
                    }
                }
            }
        }
    }

    component AnswerButton: AbstractButton {
        id: answerButton
        property int value
        property color tint
        property bool selected

        implicitWidth: implicitContentWidth + 2 * Theme.spacingMedium
        implicitHeight: implicitContentHeight + Theme.spacingSmall
        background: Rectangle {
            radius: Theme.radiusSmall
            color: answerButton.selected ? answerButton.tint : "transparent"
            border.width: answerButton.selected ? 0 : 1
            border.color: Theme.divider
        }
        contentItem: Label {
            text: answerButton.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: answerButton.selected ? Theme.onBadge : Theme.textSecondary
            font.pixelSize: Theme.textSmall
            font.weight: answerButton.selected ? Font.DemiBold : Font.Normal
        }
    }

    component QuestionDialog: Dialog {
        id: question
        property string text
        property string confirmLabel
        property bool destructive: false
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(screen.width - 2 * Theme.spacingLarge, Theme.dialogWidth)
        ColumnLayout {
            anchors.fill: parent
            Label {
                Layout.fillWidth: true
                text: question.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "questionCancel"
                text: "Abbrechen"
                flat: true
                onClicked: question.reject()
            }
            Button {
                objectName: "questionConfirm"
                text: question.confirmLabel
                flat: true
                contentItem: Label {
                    text: question.confirmLabel
                    textFormat: Text.PlainText
                    color: question.destructive ? Theme.error : Theme.primary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: question.accept()
            }
        }
    }

    QuestionDialog {
        id: fixDialog
        objectName: "doodleFixDialog"
        property string doodleId
        property int slotIndex: -1
        title: "Termin festlegen?"
        confirmLabel: "Festlegen"
        onAccepted: doodles.fixSlot(fixDialog.doodleId, fixDialog.slotIndex)
    }

    QuestionDialog {
        id: deleteDialog
        objectName: "doodleDeleteDialog"
        property string doodleId
        title: "Terminfrage löschen?"
        confirmLabel: "Löschen"
        destructive: true
        onAccepted: doodles.deleteDoodle(deleteDialog.doodleId)
    }

    Dialog {
        id: editor
        objectName: "doodleEditor"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(screen.width - 2 * Theme.spacingLarge, Theme.dialogWidth)
        title: doodles.editorHeading
        visible: doodles.editorOpen
        onOpened: titleField.forceActiveFocus()
        onClosed: doodles.closeEditor()

        ColumnLayout {
            anchors.fill: parent
            spacing: Theme.spacingSmall

            TextField {
                id: titleField
                objectName: "doodleEditorTitle"
                Layout.fillWidth: true
                placeholderText: "Worum geht es?"
                text: doodles.editorTitle
                onTextEdited: doodles.editorTitle = titleField.text
            }
            Repeater {
                model: doodles.editorSlots
                delegate: RowLayout {
                    id: slotLine
                    required property int index
                    required property string modelData
                    Layout.fillWidth: true
                    Label {
                        objectName: "doodleEditorSlot"
                        Layout.fillWidth: true
                        text: slotLine.modelData
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    ToolButton {
                        objectName: "doodleEditorRemove"
                        visible: !doodles.editorLocked
                        text: "⊖"
                        onClicked: doodles.removeEditorSlot(slotLine.index)
                    }
                }
            }
            Label {
                objectName: "doodleEditorLocked"
                Layout.fillWidth: true
                visible: doodles.editorLocked
                text: "Es wurde bereits geantwortet — die Termine lassen sich nicht mehr ändern, sonst stünde ein „Ja\" plötzlich auf einem anderen Datum."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textTertiary
                font.pixelSize: Theme.textSmall
            }
            Button {
                objectName: "doodleEditorAddSlot"
                visible: !doodles.editorLocked
                flat: true
                text: "+ Termin vorschlagen"
                onClicked: slotPicker.start()
            }
        }

        footer: EditorActionRow {
            saveLabel: doodles.editorConfirmLabel
            saveEnabled: doodles.editorCanConfirm
            onCancelRequested: doodles.closeEditor()
            onSaveRequested: doodles.confirmEditor()
        }
    }

    DoodleSlotPicker {
        id: slotPicker
        initialDate: doodles.pickInitial
        firstDate: doodles.pickFirst
        lastDate: doodles.pickLast
        initialHour: 19
        titleOf: (year, month, day) => doodles.allDayTitle(year, month, day)
        question: doodles.allDayText()
        allDayLabel: doodles.allDayWordText()
        timeLabel: doodles.pickTimeText()
        onPicked: (year, month, day, allDay, hour, minute) => {
            if (doodles.editorOpen)
                doodles.addPickedSlot(year, month, day, allDay, hour, minute);
        }
    }
}
