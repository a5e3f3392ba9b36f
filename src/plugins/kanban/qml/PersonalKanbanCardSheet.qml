pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Kanban
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// A personal card's sheet: its title and description, the board's labels to tick, its
// attachments ("Anhänge", German in every language) and Save beside the delete button, which
// asks nothing. It follows the store's card while it is open.
Popup {
    id: sheet

    required property PersonalKanbanController board
    readonly property var card: sheet.board.sheetCard

    signal attachAsked
    signal removeAsked(string eventId, string name)

    objectName: "personalKanbanCardSheet"
    modal: true
    parent: Overlay.overlay
    x: 0
    y: parent ? parent.height - sheet.height : 0
    width: parent ? parent.width : Theme.dialogWidth
    height: parent ? parent.height * 2 / 3 : Theme.dialogWidth
    padding: Theme.spacingLarge
    onAboutToShow: {
        cardTitle.text = sheet.card.title ?? "";
        cardDescription.text = sheet.card.description ?? "";
    }
    onClosed: {
        if (sheet.board.sheetCardId !== "")
            sheet.board.closeCard();
    }

    background: Rectangle {
        color: Theme.cardBackground
        radius: Theme.radiusLarge
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingSmall

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: sheetContent.implicitHeight
            clip: true

            ColumnLayout {
                id: sheetContent
                width: parent.width
                spacing: Theme.spacingSmall

                TextField {
                    id: cardTitle
                    objectName: "personalKanbanSheetTitle"
                    Layout.fillWidth: true
                    placeholderText: PluginLabels.title()
                    font.bold: true
                    background: null
                }
                TextArea {
                    id: cardDescription
                    objectName: "personalKanbanSheetDescription"
                    Layout.fillWidth: true
                    placeholderText: I18n.t("Beschreibung")
                    wrapMode: TextEdit.Wrap
                }

                Label {
                    visible: (sheet.card.labels ?? []).length > 0
                    text: I18n.t("Labels")
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                    font.bold: true
                }
                Flow {
                    Layout.fillWidth: true
                    visible: (sheet.card.labels ?? []).length > 0
                    spacing: Theme.spacingSmall
                    Repeater {
                        model: sheet.card.labels ?? []
                        delegate: KanbanLabelChip {
                            id: chip
                            required property var modelData
                            objectName: "personalKanbanSheetLabel_" + chip.modelData.name
                            name: chip.modelData.name
                            colour: chip.modelData.colour
                            selected: chip.modelData.selected
                            editable: true
                            onToggled: sheet.board.toggleLabel(chip.modelData.id)
                        }
                    }
                }

                Label {
                    text: "Anhänge"
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                    font.bold: true
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: Theme.spacingSmall
                    Repeater {
                        model: sheet.card.attachments ?? []
                        delegate: Rectangle {
                            id: attachment
                            required property var modelData
                            objectName: "personalKanbanAttachment_" + attachment.modelData.name
                            width: attachmentRow.implicitWidth + 2 * Theme.spacingSmall
                            height: attachmentRow.implicitHeight + Theme.spacingSmall
                            radius: height / 2
                            color: Theme.cardBackground
                            border.width: 1
                            border.color: Theme.divider
                            TapHandler {
                                onTapped: sheet.board.openAttachment(attachment.modelData.eventId)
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
                                    Layout.maximumWidth: 140
                                    text: attachment.modelData.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: Theme.textPrimary
                                    font.pixelSize: Theme.textSmall
                                }
                                ToolButton {
                                    objectName: "personalKanbanAttachmentRemove_" + attachment.modelData.name
                                    visible: attachment.modelData.eventId !== ""
                                    implicitWidth: Theme.iconMedium
                                    implicitHeight: Theme.iconMedium
                                    onClicked: sheet.removeAsked(attachment.modelData.eventId, attachment.modelData.name)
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
                        objectName: "personalKanbanUploading"
                        visible: sheet.board.uploading
                        running: sheet.board.uploading
                        implicitWidth: Theme.progressSmall
                        implicitHeight: Theme.progressSmall
                    }
                    ItemDelegate {
                        objectName: "personalKanbanAddAttachment"
                        visible: !sheet.board.uploading
                        onClicked: sheet.attachAsked()
                        contentItem: RowLayout {
                            spacing: Theme.spacingTiny
                            MaterialIcon {
                                // add
                                codePoint: 0xE145
                                color: Theme.primary
                                font.pixelSize: Theme.iconSmall
                            }
                            Label {
                                text: "Anhang"
                                textFormat: Text.PlainText
                                color: Theme.primary
                                font.pixelSize: Theme.textSmall
                            }
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingMedium
            spacing: Theme.spacingSmall
            Button {
                objectName: "personalKanbanSheetSave"
                Layout.fillWidth: true
                highlighted: true
                text: PluginLabels.save()
                onClicked: {
                    sheet.board.saveCard(cardTitle.text, cardDescription.text);
                    sheet.close();
                }
            }
            ToolButton {
                objectName: "personalKanbanSheetDelete"
                onClicked: {
                    sheet.board.deleteCard();
                    sheet.close();
                }
                contentItem: MaterialIcon {
                    // delete
                    codePoint: 0xE872
                    color: Theme.error
                    font.pixelSize: Theme.iconMedium
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
