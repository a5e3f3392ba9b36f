pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Notes
import Vynora.PluginViews
import Vynora.Shared
import Vynora.Ui

// A note of one of the five templates: the title and one bordered block per section, each with
// its own editor; the toolbar works on the section that had the focus last.
Page {
    id: screen

    required property string roomId
    required property string noteId
    readonly property MeetingNoteController controller: note
    property RichTextEditor activeEditor: null

    objectName: "meetingNoteTemplateEditor"
    background: Rectangle {
        color: Theme.background
    }

    MeetingNoteController {
        id: note
        roomId: screen.roomId
        noteId: screen.noteId
        onClosed: Navigation.back()
        onDetailsReady: detailsPanel.show(screen.roomId, screen.noteId)
    }

    Component.onDestruction: note.leave()

    header: NoteScreenHeader {
        note: note
        onShareRequested: markdown => sharePanel.share(note.shareText(markdown))
        onDeleteRequested: deleteDialog.open()
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: !note.loaded
        visible: !note.loaded
    }

    ColumnLayout {
        anchors.fill: parent
        visible: note.loaded
        spacing: 0

        FormattingToolbar {
            objectName: "templateToolbar"
            Layout.fillWidth: true
            Layout.margins: Theme.spacingSmall
            visible: note.editable && screen.activeEditor !== null
            editor: screen.activeEditor
        }
        Rectangle {
            Layout.fillWidth: true
            visible: note.editable
            implicitHeight: Theme.dividerThickness
            color: Theme.divider
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ColumnLayout {
                width: parent.width
                spacing: Theme.spacingMedium
                TextField {
                    objectName: "noteTitleField"
                    Layout.fillWidth: true
                    Layout.margins: Theme.spacingLarge
                    text: note.title
                    readOnly: !note.editable
                    placeholderText: note.text("Ohne Titel")
                    font.pixelSize: Theme.textTitle
                    font.bold: true
                    onTextEdited: note.title = text
                }
                Repeater {
                    model: note.sections
                    delegate: Rectangle {
                        id: block
                        required property var modelData
                        required property int index
                        objectName: "section_" + modelData.key
                        Layout.fillWidth: true
                        Layout.leftMargin: Theme.spacingLarge
                        Layout.rightMargin: Theme.spacingLarge
                        implicitHeight: blockColumn.implicitHeight
                        color: Qt.alpha(Theme.background, 0)
                        border.color: Theme.divider
                        border.width: Theme.dividerThickness
                        radius: Theme.radiusSmall
                        ColumnLayout {
                            id: blockColumn
                            width: parent.width
                            spacing: 0
                            Rectangle {
                                Layout.fillWidth: true
                                implicitHeight: sectionTitle.implicitHeight + 2 * Theme.spacingSmall
                                color: Qt.alpha(Theme.primary, Theme.tintOpacity)
                                Label {
                                    id: sectionTitle
                                    objectName: "sectionTitle"
                                    anchors.verticalCenter: parent.verticalCenter
                                    x: Theme.spacingMedium
                                    text: block.modelData.title
                                    font.bold: true
                                }
                            }
                            RichTextEditor {
                                id: sectionEditor
                                objectName: "sectionEditor_" + block.modelData.key
                                Layout.fillWidth: true
                                Layout.preferredHeight: Math.max(Theme.buttonHeight * 2, contentHeight + Theme.spacingLarge)
                                readOnly: !note.editable
                                placeholder: block.modelData.hint
                                onEditorFocusChanged: if (editorFocus) screen.activeEditor = sectionEditor
                                Component.onCompleted: {
                                    note.attachSection(block.modelData.key, sectionEditor.document);
                                    if (block.index === 0)
                                        screen.activeEditor = sectionEditor;
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    NoteDeleteDialog {
        id: deleteDialog
        note: note
    }
    MeetingNoteDetailsPanel {
        id: detailsPanel
        onClosed: note.reloadAttachments()
    }
    SharePanel {
        id: sharePanel
        copyLabel: note.text("Kopieren")
    }
}
