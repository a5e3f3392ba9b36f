pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.PluginModules

// "/space/:spaceId/apps/manage": the space's active modules with a switch each; switching one
// off asks with the code. The add button and the empty state lead to the picker of the modules
// not active yet.
Page {
    id: page

    required property string spaceId
    readonly property var texts: modules.texts

    objectName: "manageSpaceModulesPage"
    background: Rectangle {
        color: Theme.background
    }

    SpaceModulesController {
        id: modules
        objectName: "manageSpaceModulesController"
        spaceId: page.spaceId
        onConfirmationAsked: (pluginId, title, message, code) => confirm.ask(pluginId, title, message, code)
    }

    CodeConfirmDialog {
        id: confirm
        onConfirmedWith: (subject, code, typed) => modules.confirmDeactivate(subject, code, typed)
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
                text: page.texts.manageModules
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                objectName: "manageModulesAdd"
                visible: modules.spaceKnown
                ToolTip.visible: hovered
                ToolTip.text: page.texts.pickerTitle
                onClicked: modules.openPicker()

                contentItem: MaterialIcon {
                    // add
                    codePoint: 0xE145
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconMedium
                }
            }
        }
    }

    ColumnLayout {
        objectName: "manageModulesEmpty"
        anchors.centerIn: parent
        visible: modules.active.length === 0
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
        Button {
            objectName: "manageModulesPick"
            Layout.alignment: Qt.AlignHCenter
            text: page.texts.modules
            onClicked: modules.openPicker()
        }
    }

    ListView {
        objectName: "manageModulesList"
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        // Only with modules: an empty view would lie over the empty state and take its button's click.
        visible: modules.active.length > 0
        spacing: Theme.spacingSmall
        model: modules.active

        delegate: ModuleCard {
            id: row

            required property var modelData

            objectName: "manageModule_" + row.modelData.id
            module: row.modelData
            descriptionLines: 2
            width: ListView.view ? ListView.view.width : 0

            Switch {
                id: moduleSwitch
                objectName: "manageModuleSwitch_" + row.modelData.id
                checked: true
                enabled: !modules.busy
                onToggled: {
                    // The switch shows the record; the controller rebuilds after the answer.
                    moduleSwitch.checked = true;
                    modules.toggleModule(row.modelData.id);
                }
            }
        }
    }
}
