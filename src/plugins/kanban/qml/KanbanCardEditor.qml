pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Kanban
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// One kanban card: title, description, estimate, attachments, column, due date, labels and who
// made it. The text fields are saved with "Speichern"; column, date and labels at once. Signed
// out everything is read-only; moderators may delete the card.
Page {
    id: screen

    required property string roomId
    required property string cardId
    required property string boardId
    // The board that opened the card: read again once the editor closes.
    property KanbanBoardController board: null
    readonly property KanbanCardEditorController controller: editor
    property bool askDelete: false
    property string askedAttachment: ""
    property string askedAttachmentName: ""

    objectName: "kanbanCardEditor"
    Component.onDestruction: {
        if (screen.board)
            screen.board.reload();
    }
    title: I18n.t("Karte")
    background: Rectangle {
        color: Theme.background
    }

    KanbanCardEditorController {
        id: editor
        roomId: screen.roomId
        cardId: screen.cardId
        boardId: screen.boardId
        onOpened: {
            titleField.text = editor.initialTitle;
            descriptionField.text = editor.initialDescription;
            estimateField.text = editor.initialEstimate;
            editor.edited = false;
        }
        onDeleted: Navigation.back()
    }

    function pick(kind: int) {
        attachSheet.close();
        if (editor.pickThroughSeam(kind))
            return;
        if (kind === 0)
            imageDialog.open();
        else if (kind === 1)
            fileDialog.open();
        else
            folderDialog.open();
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: back
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: back.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
            BusyIndicator {
                visible: editor.saving
                running: editor.saving
                implicitWidth: Theme.progressSmall
                implicitHeight: Theme.progressSmall
            }
            ToolButton {
                objectName: "kanbanCardSave"
                visible: editor.signedIn && editor.edited && !editor.saving && !editor.notFound && !editor.loading
                text: PluginLabels.save()
                font.bold: true
                palette.buttonText: Theme.primary
                onClicked: editor.save(titleField.text, descriptionField.text, estimateField.text)
            }
            ToolButton {
                objectName: "kanbanCardDelete"
                visible: editor.moderator && !editor.notFound && !editor.loading && editor.problem === ""
                onClicked: screen.askDelete = true
                contentItem: MaterialIcon {
                    // delete_outline
                    codePoint: 0xE92E
                    color: Theme.error
                    font.pixelSize: Theme.iconMedium
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    BusyIndicator {
        objectName: "kanbanCardLoading"
        anchors.centerIn: parent
        running: editor.loading
        visible: editor.loading
    }

    Label {
        objectName: "kanbanCardProblem"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacingLarge
        visible: !editor.loading && (editor.notFound || editor.problem !== "")
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: editor.notFound ? I18n.t("Karte nicht gefunden.") : editor.problem
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }

    Flickable {
        id: body
        anchors.fill: parent
        visible: !editor.loading && !editor.notFound && editor.problem === ""
        contentHeight: sections.implicitHeight + 2 * Theme.spacingMedium
        clip: true

        Column {
            id: sections
            x: Theme.spacingMedium
            y: Theme.spacingMedium
            width: body.width - 2 * Theme.spacingMedium
            spacing: Theme.spacingSmall

            Label {
                text: PluginLabels.title()
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.bold: true
            }
            TextField {
                id: titleField
                objectName: "kanbanEditorTitle"
                width: parent.width
                enabled: editor.signedIn
                placeholderText: PluginLabels.title()
                font.pixelSize: Theme.textLarge
                font.bold: true
                onTextEdited: editor.edited = true
            }
            Label {
                text: I18n.t("Beschreibung")
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.bold: true
            }
            TextArea {
                id: descriptionField
                objectName: "kanbanEditorDescription"
                width: parent.width
                enabled: editor.signedIn
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                placeholderText: I18n.t("Beschreibung (optional)")
                onTextChanged: {
                    if (descriptionField.activeFocus)
                        editor.edited = true;
                }
            }
            Label {
                text: I18n.t("Aufwand (Stunden)")
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.bold: true
            }
            TextField {
                id: estimateField
                objectName: "kanbanEditorEstimate"
                width: parent.width
                enabled: editor.signedIn
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                placeholderText: I18n.t("Nicht geschätzt")
                onTextEdited: editor.edited = true
            }

            Label {
                text: I18n.t("Anhänge")
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.bold: true
            }
            Flow {
                width: parent.width
                spacing: Theme.spacingSmall
                Repeater {
                    model: editor.attachments
                    delegate: Rectangle {
                        id: attachment
                        required property var modelData
                        objectName: "kanbanAttachment_" + attachment.modelData.name
                        width: attachmentRow.implicitWidth + 2 * Theme.spacingSmall
                        height: attachmentRow.implicitHeight + Theme.spacingSmall
                        radius: height / 2
                        color: Theme.cardBackground
                        border.width: 1
                        border.color: Theme.divider
                        TapHandler {
                            onTapped: editor.openAttachment(attachment.modelData.eventId)
                        }
                        RowLayout {
                            id: attachmentRow
                            anchors.centerIn: parent
                            spacing: Theme.spacingTiny
                            MaterialIcon {
                                // image / insert_drive_file
                                codePoint: attachment.modelData.image ? 0xE3F4 : 0xE24D
                                color: Theme.textSecondary
                                font.pixelSize: Theme.iconSmall
                            }
                            Label {
                                Layout.maximumWidth: 160
                                text: attachment.modelData.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Theme.textPrimary
                                font.pixelSize: Theme.textSmall
                            }
                            ToolButton {
                                objectName: "kanbanAttachmentRemove_" + attachment.modelData.name
                                visible: editor.signedIn && attachment.modelData.eventId !== ""
                                implicitWidth: Theme.iconMedium
                                implicitHeight: Theme.iconMedium
                                onClicked: {
                                    screen.askedAttachmentName = attachment.modelData.name;
                                    screen.askedAttachment = attachment.modelData.eventId;
                                }
                                contentItem: MaterialIcon {
                                    // close
                                    codePoint: 0xE5CD
                                    color: Theme.textSecondary
                                    font.pixelSize: Theme.iconSmall
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                }
                            }
                        }
                    }
                }
                BusyIndicator {
                    visible: editor.uploading
                    running: editor.uploading
                    implicitWidth: Theme.progressSmall
                    implicitHeight: Theme.progressSmall
                }
                Button {
                    objectName: "kanbanAddAttachment"
                    visible: editor.signedIn && !editor.uploading
                    flat: true
                    text: I18n.t("Anhang")
                    palette.buttonText: Theme.primary
                    onClicked: attachSheet.open()
                }
            }

            Label {
                text: I18n.t("Spalte")
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.bold: true
            }
            ComboBox {
                id: columnChoice
                objectName: "kanbanEditorColumn"
                width: parent.width
                visible: editor.signedIn
                model: editor.columnChoices
                textRole: "name"
                valueRole: "id"
                currentIndex: columnChoice.indexOfValue(editor.columnId)
                displayText: editor.columnName
                onActivated: editor.setColumn(columnChoice.currentValue)
                delegate: ItemDelegate {
                    id: columnItem
                    required property var modelData
                    objectName: "kanbanEditorColumn_" + columnItem.modelData.id
                    width: ListView.view ? ListView.view.width : implicitWidth
                    contentItem: RowLayout {
                        spacing: Theme.spacingSmall
                        Rectangle {
                            width: Theme.iconTiny
                            height: Theme.iconTiny
                            radius: height / 2
                            color: columnItem.modelData.colour
                        }
                        Label {
                            Layout.fillWidth: true
                            text: columnItem.modelData.name
                            textFormat: Text.PlainText
                            color: Theme.textPrimary
                            font.pixelSize: Theme.textBody
                        }
                    }
                }
            }
            RowLayout {
                visible: !editor.signedIn
                spacing: Theme.spacingSmall
                Rectangle {
                    width: Theme.iconTiny
                    height: Theme.iconTiny
                    radius: height / 2
                    color: editor.columnColour
                }
                Label {
                    objectName: "kanbanEditorColumnText"
                    text: editor.columnName
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                }
            }

            Label {
                text: I18n.t("Fälligkeitsdatum")
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.bold: true
            }
            RowLayout {
                width: parent.width
                spacing: Theme.spacingSmall
                MaterialIcon {
                    // calendar_today
                    codePoint: 0xE935
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconSmall
                }
                Label {
                    objectName: "kanbanEditorDue"
                    Layout.fillWidth: true
                    text: editor.dueText
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                }
                ToolButton {
                    objectName: "kanbanEditorPickDue"
                    visible: editor.signedIn
                    onClicked: duePicker.pickDate(editor.dueInitialDay, editor.firstDueDay, editor.lastDueDay)
                    contentItem: MaterialIcon {
                        // edit_calendar
                        codePoint: 0xE742
                        font.pixelSize: Theme.iconSmall
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                ToolButton {
                    objectName: "kanbanEditorClearDue"
                    visible: editor.signedIn && editor.hasDueDate
                    onClicked: editor.clearDueDate()
                    contentItem: MaterialIcon {
                        // clear
                        codePoint: 0xE14C
                        font.pixelSize: Theme.iconSmall
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }

            Label {
                text: I18n.t("Labels")
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.bold: true
            }
            Flow {
                width: parent.width
                visible: editor.labelChips.length > 0
                spacing: Theme.spacingSmall
                Repeater {
                    model: editor.labelChips
                    delegate: KanbanLabelChip {
                        id: labelChip
                        required property var modelData
                        objectName: "kanbanEditorLabel_" + labelChip.modelData.name
                        name: labelChip.modelData.name
                        colour: labelChip.modelData.colour
                        selected: labelChip.modelData.selected
                        editable: editor.signedIn
                        onToggled: editor.toggleLabel(labelChip.modelData.id)
                    }
                }
            }
            ColumnLayout {
                width: parent.width
                Label {
                    Layout.fillWidth: true
                    visible: editor.labelChips.length === 0
                    wrapMode: Text.Wrap
                    text: I18n.t("Noch keine Labels vorhanden. Im Kanban-Board über das Label-Icon erstellen.")
                    textFormat: Text.PlainText
                    color: Theme.textMuted
                    font.pixelSize: Theme.textSmall
                }
            }

            Label {
                text: I18n.t("Erstellt")
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.bold: true
            }
            RowLayout {
                spacing: Theme.spacingSmall
                MaterialIcon {
                    // person
                    codePoint: 0xE7FD
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconSmall
                }
                ColumnLayout {
                    spacing: 0
                    Label {
                        text: editor.createdBy
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    Label {
                        text: editor.createdText
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
            }
        }
    }

    DatePickerDialog {
        id: duePicker
        onPicked: (year, month, day) => editor.setDueDate(year, month, day)
    }

    Popup {
        id: attachSheet
        objectName: "kanbanAttachSheet"
        modal: true
        parent: Overlay.overlay
        x: 0
        y: parent ? parent.height - attachSheet.height : 0
        width: parent ? parent.width : Theme.dialogWidth
        padding: Theme.spacingMedium
        background: Rectangle {
            color: Theme.cardBackground
            radius: Theme.radiusLarge
        }
        contentItem: ColumnLayout {
            spacing: 0
            ItemDelegate {
                objectName: "kanbanAttachImage"
                Layout.fillWidth: true
                text: I18n.t("Bild")
                onClicked: screen.pick(0)
            }
            ItemDelegate {
                objectName: "kanbanAttachFile"
                Layout.fillWidth: true
                text: I18n.t("Datei")
                onClicked: screen.pick(1)
            }
            ItemDelegate {
                objectName: "kanbanAttachFolder"
                Layout.fillWidth: true
                text: PluginLabels.folder()
                onClicked: screen.pick(2)
            }
        }
    }

    FileDialog {
        id: imageDialog
        fileMode: FileDialog.OpenFile
        nameFilters: [I18n.t("Bild") + " (*.png *.jpg *.jpeg *.gif *.webp *.bmp)"]
        onAccepted: editor.attachFile(imageDialog.selectedFile, true)
    }
    FileDialog {
        id: fileDialog
        fileMode: FileDialog.OpenFile
        onAccepted: editor.attachFile(fileDialog.selectedFile, false)
    }
    FolderDialog {
        id: folderDialog
        onAccepted: editor.attachFile(folderDialog.selectedFolder, false)
    }

    Dialog {
        objectName: "kanbanDeleteCardDialog"
        visible: screen.askDelete
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge)
        title: I18n.t("Karte löschen")
        standardButtons: Dialog.NoButton
        ColumnLayout {
            width: parent.width
            Label {
                objectName: "kanbanDeleteCardQuestion"
                Layout.fillWidth: true
                text: I18n.t("Karte „{titel}“ endgültig löschen?").replace("{titel}", editor.cardTitle)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "kanbanDeleteCardCancel"
                flat: true
                text: PluginLabels.cancel()
                onClicked: screen.askDelete = false
            }
            Button {
                objectName: "kanbanDeleteCardConfirm"
                flat: true
                text: PluginLabels.remove()
                palette.buttonText: Theme.error
                onClicked: {
                    screen.askDelete = false;
                    editor.deleteCard();
                }
            }
        }
    }

    Dialog {
        objectName: "kanbanRemoveAttachmentDialog"
        visible: screen.askedAttachment !== ""
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge)
        title: PluginLabels.remove()
        standardButtons: Dialog.NoButton
        ColumnLayout {
            width: parent.width
            Label {
                Layout.fillWidth: true
                text: I18n.t("Anhang „{name}“ löschen?").replace("{name}", screen.askedAttachmentName)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "kanbanRemoveAttachmentCancel"
                flat: true
                text: PluginLabels.cancel()
                onClicked: screen.askedAttachment = ""
            }
            Button {
                objectName: "kanbanRemoveAttachmentConfirm"
                flat: true
                text: PluginLabels.remove()
                palette.buttonText: Theme.error
                onClicked: {
                    editor.removeAttachment(screen.askedAttachment);
                    screen.askedAttachment = "";
                }
            }
        }
    }
}
