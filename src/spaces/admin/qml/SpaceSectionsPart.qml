pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Spaces
import Vynora.SpaceAdmin

// The sections part of a space's settings page: "Bereiche (n)" with the create button for
// editors, and one block per section the own user sees with its channel rows; an editor's
// section menu renames it, opens its access or deletes it (its channels stay in the space).
ColumnLayout {
    id: part

    required property string spaceId
    // The page's condition.
    property bool editor: false
    property string pendingSection

    readonly property SpaceSectionsPartController controller: sections
    readonly property var texts: sections.texts

    objectName: "spaceSectionsPart"
    spacing: Theme.spacingSmall

    SpaceSectionsPartController {
        id: sections
        spaceId: part.spaceId
        editor: part.editor
    }
    SpaceChannelsPartController {
        id: rowsController
        spaceId: part.spaceId
        editor: part.editor
    }

    RowLayout {
        Layout.fillWidth: true

        Label {
            objectName: "sectionsHeading"
            Layout.fillWidth: true
            text: sections.heading
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
            font.weight: Font.DemiBold
        }
        Button {
            objectName: "createSectionButton"
            visible: part.editor
            flat: true
            text: part.texts.create
            onClicked: {
                nameDialog.title = part.texts.create;
                nameDialog.text = "";
                part.pendingSection = "";
                nameDialog.open();
            }
        }
    }
    Label {
        objectName: "noSections"
        visible: sections.sections.length === 0
        Layout.fillWidth: true
        text: part.texts.none
        textFormat: Text.PlainText
        color: Theme.textMuted
        font.pixelSize: Theme.textSmall
    }

    Repeater {
        model: sections.sections

        delegate: ColumnLayout {
            id: block

            required property var modelData

            objectName: "sectionBlock_" + block.modelData.id
            Layout.fillWidth: true
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingMedium

                MaterialIcon {
                    // folder
                    codePoint: 0xE2C7
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconMedium
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    Label {
                        objectName: "sectionName"
                        Layout.fillWidth: true
                        text: block.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                        font.weight: Font.DemiBold
                    }
                    Label {
                        objectName: "sectionCount"
                        Layout.fillWidth: true
                        text: block.modelData.count
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                ToolButton {
                    objectName: "sectionSettingsMenu_" + block.modelData.id
                    visible: part.editor
                    onClicked: {
                        part.pendingSection = block.modelData.id;
                        menu.heading = block.modelData.name;
                        menu.entries = sections.menuEntries();
                        menu.open();
                    }

                    contentItem: MaterialIcon {
                        // more_vert
                        codePoint: 0xE5D4
                        color: Theme.textSecondary
                        font.pixelSize: Theme.iconSmall
                    }
                }
            }
            ChannelSettingsRows {
                Layout.fillWidth: true
                controller: rowsController
                actions: rowActions
                channels: rowsController.channelsOf(block.modelData.id)
            }
        }
    }

    ChannelSettingsActions {
        id: rowActions
        controller: rowsController
    }
    ActionSheet {
        id: menu
        objectName: "sectionSettingsSheet"
        onChosen: entryId => {
            if (entryId === "edit") {
                nameDialog.title = part.texts.edit;
                for (const section of sections.sections) {
                    if (section.id === part.pendingSection)
                        nameDialog.text = section.name;
                }
                nameDialog.open();
            } else if (entryId === "access") {
                sections.openAccess(part.pendingSection);
            } else if (entryId === "delete") {
                deleteDialog.open();
            }
        }
    }
    NameDialog {
        id: nameDialog
        objectName: "sectionNameDialog"
        hint: part.texts.nameHint
        acceptLabel: part.texts.save
        cancelLabel: part.texts.cancel
        onAnswered: text => {
            if (part.pendingSection.length > 0)
                sections.editSection(part.pendingSection, text);
            else
                sections.createSection(text);
        }
    }
    ConfirmDialog {
        id: deleteDialog
        objectName: "sectionDeleteDialog"
        title: part.texts.delete
        question: part.texts.deleteQuestion
        confirmLabel: part.texts.delete
        cancelLabel: part.texts.cancel
        danger: true
        onConfirmed: sections.deleteSection(part.pendingSection)
    }
}
