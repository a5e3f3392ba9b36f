pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.Spaces

// "/space/:spaceId/sections": the open space's sections; a manager creates, renames,
// configures, reorders and deletes them.
Page {
    id: screen

    required property string spaceId
    property string pendingSection

    readonly property SectionsController controller: sections
    readonly property var texts: sections.texts

    objectName: "sectionsScreen"
    title: screen.texts.title
    background: Rectangle {
        color: Theme.background
    }

    SectionsController {
        id: sections
        spaceId: screen.spaceId
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent

            ToolButton {
                visible: Navigation.depth > 1
                onClicked: Navigation.back()

                contentItem: MaterialIcon {
                    // arrow_back
                    codePoint: 0xE5C4
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconMedium
                }
            }
            Label {
                Layout.fillWidth: true
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                objectName: "sectionsReorder"
                visible: sections.canReorder
                ToolTip.visible: hovered
                ToolTip.text: screen.texts.reorder
                onClicked: sections.openReorder()

                contentItem: MaterialIcon {
                    // reorder
                    codePoint: 0xE8FE
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconMedium
                }
            }
        }
    }

    ColumnLayout {
        objectName: "sectionsEmpty"
        anchors.centerIn: parent
        visible: sections.sections.length === 0
        spacing: Theme.spacingMedium

        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            // folder
            codePoint: 0xE2C7
            color: Theme.textMuted
            font.pixelSize: Theme.iconHuge
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: screen.texts.empty
            textFormat: Text.PlainText
            color: Theme.textMuted
            font.pixelSize: Theme.textBody
        }
    }

    ListView {
        objectName: "sectionsList"
        anchors.fill: parent
        model: sections.sections

        delegate: ItemDelegate {
            id: row

            required property var modelData

            objectName: "sectionRow_" + row.modelData.id
            width: ListView.view ? ListView.view.width : 0

            contentItem: RowLayout {
                spacing: Theme.spacingMedium

                MaterialIcon {
                    // lock or folder
                    codePoint: row.modelData.restricted ? 0xE897 : 0xE2C7
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconMedium
                }
                Label {
                    Layout.fillWidth: true
                    text: row.modelData.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                }
                ToolButton {
                    objectName: "sectionMenu_" + row.modelData.id
                    visible: sections.manages
                    onClicked: {
                        screen.pendingSection = row.modelData.id;
                        menu.heading = row.modelData.name;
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
        }
    }

    RoundButton {
        objectName: "sectionsAdd"
        visible: sections.manages
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        onClicked: newSection.open()

        contentItem: MaterialIcon {
            // add
            codePoint: 0xE145
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: Theme.primary
            font.pixelSize: Theme.iconMedium
        }
    }

    ActionSheet {
        id: menu
        objectName: "sectionRowSheet"
        onChosen: entryId => {
            const id = screen.pendingSection;
            if (entryId === "edit") {
                rename.text = sections.sectionName(id);
                rename.open();
            } else if (entryId === "access")
                sections.openAccess(id);
            else if (entryId === "delete") {
                deletion.controller.spaceId = screen.spaceId;
                deletion.controller.name = sections.sectionName(id);
                deletion.controller.channelIds = sections.channelsOf(id);
                deletion.open();
            }
        }
    }
    NameDialog {
        id: rename
        objectName: "renameSectionDialog"
        title: screen.texts.editSection
        hint: screen.texts.sectionName
        acceptLabel: screen.texts.save
        cancelLabel: screen.texts.cancel
        onAnswered: text => sections.rename(screen.pendingSection, text)
    }
    NewSectionDialog {
        id: newSection
        objectName: "newSectionDialog"
        roles: sections.roles
        texts: screen.texts
        onAnswered: (name, restricted, roleIds) => sections.createSection(name, restricted, roleIds)
    }
    IrrevocableDeletionDialog {
        id: deletion
        objectName: "sectionDeletionDialog"
        onConfirmed: sections.wipe(screen.pendingSection)
    }
}
