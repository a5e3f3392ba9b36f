pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Shared
import Vynora.Ui
import Vynora.PluginModules

// The chat's module page ("+N" of the chat's app bar): the modules the chat already has, then
// the tools it can still get; without a chat the catalog of tools.
Page {
    id: page

    property string roomId
    readonly property var texts: overview.texts
    readonly property bool hasModules: overview.spaceModules.length + overview.ownTools.length + overview.addable.length > 0

    objectName: "modulesPage"
    background: Rectangle {
        color: Theme.background
    }

    ModulesOverviewController {
        id: overview
        objectName: "modulesOverviewController"
        roomId: page.roomId
        onConfirmationAsked: (toolId, title, message, confirmLabel, code) => {
            confirm.confirmLabel = confirmLabel;
            confirm.ask(toolId, title, message, code);
        }
        onChooserAsked: (toolId, title, chats) => {
            chooser.toolId = toolId;
            chooser.title = title;
            chooser.chats = chats;
            chooser.open();
        }
    }

    // The chats a catalog tool can be added to.
    Drawer {
        id: chooser

        property string toolId
        property string title
        property var chats: []

        objectName: "modulesChatChooser"
        edge: Qt.BottomEdge
        width: page.width
        height: Math.min(implicitHeight, page.height * 0.6)
        implicitHeight: chooserColumn.implicitHeight + 2 * Theme.spacingMedium
        background: Rectangle {
            color: Theme.surface
            radius: Theme.radiusLarge
        }

        ColumnLayout {
            id: chooserColumn
            anchors.fill: parent
            anchors.margins: Theme.spacingMedium
            spacing: Theme.spacingSmall

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 40
                implicitHeight: 4
                radius: height / 2
                color: Theme.textMuted
            }
            Label {
                Layout.fillWidth: true
                text: chooser.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textPrimary
                font.pixelSize: Theme.textLarge
                font.weight: Font.DemiBold
            }
            ListView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                implicitHeight: contentHeight
                clip: true
                model: chooser.chats

                delegate: ItemDelegate {
                    id: chatRow

                    required property var modelData

                    objectName: "chooserChat_" + chatRow.modelData.roomId
                    width: ListView.view ? ListView.view.width : 0
                    onClicked: {
                        chooser.close();
                        overview.addToolTo(chatRow.modelData.roomId, chooser.toolId);
                    }

                    contentItem: RowLayout {
                        spacing: Theme.spacingMedium

                        Rectangle {
                            implicitWidth: 32
                            implicitHeight: 32
                            radius: width / 2
                            color: Theme.primary

                            Label {
                                anchors.centerIn: parent
                                visible: chatRow.modelData.initial.length > 0
                                text: chatRow.modelData.initial
                                textFormat: Text.PlainText
                                color: Theme.onBadge
                            }
                            MaterialIcon {
                                anchors.centerIn: parent
                                visible: chatRow.modelData.initial.length === 0
                                // person
                                codePoint: 0xE7FD
                                color: Theme.onBadge
                                font.pixelSize: Theme.iconSmall
                            }
                        }
                        Label {
                            Layout.fillWidth: true
                            text: chatRow.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: Theme.textPrimary
                            font.pixelSize: Theme.textBody
                        }
                    }
                }
            }
        }
    }

    // A small bold heading with wide letter spacing above a group of rows.
    component ModulesHeading: Label {
        Layout.fillWidth: true
        Layout.leftMargin: Theme.spacingMedium
        Layout.rightMargin: Theme.spacingMedium
        Layout.topMargin: Theme.spacingSmall
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Theme.textSecondary
        font.pixelSize: Theme.textSmall
        font.weight: Font.Bold
        font.letterSpacing: Theme.sectionLetterSpacing
    }

    CodeConfirmDialog {
        id: confirm
        onConfirmedWith: (subject, code, typed) => overview.confirmRemoveTool(subject, code, typed)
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
                Layout.leftMargin: Navigation.depth > 1 ? 0 : Theme.spacingMedium
                text: overview.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            HelpButton {
                topic: "plugins"
            }
        }
    }

    ColumnLayout {
        objectName: "modulesNoChat"
        anchors.centerIn: parent
        visible: !overview.roomKnown && overview.catalog.length === 0
        spacing: Theme.spacingMedium

        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            // extension
            codePoint: 0xE87B
            color: Theme.textMuted
            font.pixelSize: Theme.iconHuge
        }
        Label {
            text: page.texts.noChat
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
    }

    // A known chat with nothing on, nothing inherited and nothing to add.
    ColumnLayout {
        objectName: "modulesNoneActive"
        anchors.centerIn: parent
        visible: overview.roomKnown && !page.hasModules
        spacing: Theme.spacingMedium

        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            // extension
            codePoint: 0xE87B
            color: Theme.textMuted
            font.pixelSize: Theme.iconHuge
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: page.texts.noModules
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: parent.width
            spacing: Theme.spacingSmall

            // The catalog, when no chat is given.
            RowLayout {
                objectName: "modulesCatalogInfo"
                visible: !overview.roomKnown && overview.catalog.length > 0
                Layout.fillWidth: true
                Layout.margins: Theme.spacingMedium
                spacing: Theme.spacingMedium

                MaterialIcon {
                    codePoint: 0xE87B
                    color: Theme.primary
                    font.pixelSize: Theme.textTitle
                }
                Label {
                    Layout.fillWidth: true
                    text: page.texts.catalogInfo
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
            }
            Repeater {
                model: overview.roomKnown ? [] : overview.catalog

                delegate: ModuleCard {
                    id: catalogRow

                    required property var modelData

                    objectName: "catalogTool_" + catalogRow.modelData.id
                    Layout.fillWidth: true
                    module: catalogRow.modelData
                    onClicked: overview.chooseChatFor(catalogRow.modelData.id)

                    MaterialIcon {
                        // add
                        codePoint: 0xE145
                        color: Theme.primary
                        font.pixelSize: Theme.textSheetTitle
                    }
                }
            }

            // The chat's header card, then its modules: the space's, then its own tools.
            Pane {
                objectName: "modulesChatHeader"
                visible: overview.roomKnown && page.hasModules
                Layout.fillWidth: true
                Layout.margins: Theme.spacingMedium
                background: Rectangle {
                    color: Qt.alpha(Theme.primary, Theme.tintOpacity)
                    radius: Theme.radiusLarge
                }

                RowLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: Theme.spacingMedium

                    MaterialIcon {
                        // extension
                        codePoint: 0xE87B
                        color: Theme.primary
                        font.pixelSize: Theme.iconMedium
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacingTiny

                        Label {
                            objectName: "modulesChatTitle"
                            Layout.fillWidth: true
                            text: overview.roomTitle
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            color: Theme.textPrimary
                            font.pixelSize: Theme.textBody
                            font.weight: Font.DemiBold
                        }
                        Label {
                            Layout.fillWidth: true
                            text: page.texts.addedHere
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.textSecondary
                            font.pixelSize: Theme.textSmall
                        }
                    }
                }
            }
            ModulesHeading {
                objectName: "modulesActiveHeading"
                visible: overview.spaceModules.length + overview.ownTools.length > 0
                text: page.texts.activeHeading
            }
            Repeater {
                model: overview.spaceModules

                delegate: ItemDelegate {
                    id: spaceRow

                    required property var modelData

                    objectName: "spaceModuleRow_" + spaceRow.modelData.index
                    Layout.fillWidth: true
                    onClicked: overview.openSpaceModule(spaceRow.modelData.index)

                    contentItem: RowLayout {
                        spacing: Theme.spacingMedium

                        MaterialIcon {
                            codePoint: spaceRow.modelData.codePoint
                            color: Theme.primary
                            font.pixelSize: Theme.iconMedium
                        }
                        Label {
                            Layout.fillWidth: true
                            text: spaceRow.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.textPrimary
                            font.pixelSize: Theme.textBody
                        }
                    }
                }
            }
            Repeater {
                model: overview.ownTools

                delegate: ItemDelegate {
                    id: toolRow

                    required property var modelData

                    objectName: "ownToolRow_" + toolRow.modelData.id
                    Layout.fillWidth: true
                    onClicked: overview.openTool(toolRow.modelData.id)
                    onPressAndHold: overview.askRemoveTool(toolRow.modelData.id)

                    contentItem: RowLayout {
                        spacing: Theme.spacingMedium

                        MaterialIcon {
                            codePoint: toolRow.modelData.codePoint
                            color: Theme.primary
                            font.pixelSize: Theme.iconMedium
                        }
                        Label {
                            Layout.fillWidth: true
                            text: toolRow.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.textPrimary
                            font.pixelSize: Theme.textBody
                        }
                    }
                }
            }
            // The tools the chat can still get.
            ModulesHeading {
                objectName: "modulesMoreHeading"
                visible: overview.addable.length > 0
                text: page.texts.moreHeading
            }
            Repeater {
                model: overview.addable

                delegate: ModuleCard {
                    id: addableRow

                    required property var modelData

                    objectName: "addableTool_" + addableRow.modelData.id
                    Layout.fillWidth: true
                    module: addableRow.modelData
                    onClicked: overview.addTool(addableRow.modelData.id)

                    MaterialIcon {
                        // add
                        codePoint: 0xE145
                        color: Theme.primary
                        font.pixelSize: Theme.textSheetTitle
                    }
                }
            }
        }
    }
}
