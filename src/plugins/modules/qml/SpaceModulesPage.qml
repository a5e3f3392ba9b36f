pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Shared
import Vynora.Ui
import Vynora.PluginModules

// "/space/:spaceId/apps": the modules of the space this member may use, each opening its module.
Page {
    id: page

    required property string spaceId
    readonly property var texts: modules.texts

    objectName: "spaceModulesPage"
    background: Rectangle {
        color: Theme.background
    }

    SpaceModulesController {
        id: modules
        spaceId: page.spaceId
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "spaceModulesBack"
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
                text: page.texts.modules
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                objectName: "spaceModulesManage"
                visible: modules.canManage
                ToolTip.visible: hovered
                ToolTip.text: page.texts.manageModules
                onClicked: modules.openManage()

                contentItem: MaterialIcon {
                    // settings
                    codePoint: 0xE8B8
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconMedium
                }
            }
            HelpButton {
                topic: "plugins"
            }
        }
    }

    Label {
        objectName: "spaceModulesNotFound"
        anchors.centerIn: parent
        visible: !modules.spaceKnown
        text: page.texts.spaceNotFound
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }

    ColumnLayout {
        objectName: "spaceModulesEmpty"
        anchors.centerIn: parent
        visible: modules.spaceKnown && modules.usable.length === 0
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
            color: Theme.textPrimary
            font.pixelSize: Theme.textLarge
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: page.texts.extend
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
        Button {
            objectName: "spaceModulesEmptyManage"
            Layout.alignment: Qt.AlignHCenter
            visible: modules.canManage
            text: page.texts.manageModules
            icon.width: 0
            onClicked: modules.openManage()
        }
    }

    ListView {
        objectName: "spaceModulesList"
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        // Only with modules: an empty view would lie over the empty state and take its button's click.
        visible: modules.spaceKnown && modules.usable.length > 0
        spacing: Theme.spacingSmall
        model: modules.usable

        delegate: ModuleCard {
            id: row

            required property var modelData

            objectName: "spaceModule_" + row.modelData.id
            module: row.modelData
            width: ListView.view ? ListView.view.width : 0
            onClicked: modules.openModule(row.modelData.id)

            MaterialIcon {
                // chevron_right
                codePoint: 0xE5CC
                color: Theme.textSecondary
                font.pixelSize: Theme.iconMedium
            }
        }
    }
}
