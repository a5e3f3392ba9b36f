pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.PluginModules

// The modules of the catalog not active in the space yet; a tap switches one on and goes back.
Page {
    id: page

    required property string spaceId
    readonly property var texts: modules.texts

    objectName: "spaceModulePicker"
    background: Rectangle {
        color: Theme.background
    }

    SpaceModulesController {
        id: modules
        objectName: "spaceModulePickerController"
        spaceId: page.spaceId
        onSwitched: (pluginId, active) => {
            if (active && Navigation.depth > 1)
                Navigation.back();
        }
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
                text: page.texts.pickerTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
        }
    }

    Label {
        objectName: "spaceModulePickerEmpty"
        anchors.centerIn: parent
        visible: modules.spaceKnown && modules.available.length === 0
        text: page.texts.allActive
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }

    ListView {
        objectName: "spaceModulePickerList"
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        spacing: Theme.spacingSmall
        model: modules.available

        delegate: ModuleCard {
            id: row

            required property var modelData

            objectName: "pickModule_" + row.modelData.id
            module: row.modelData
            descriptionLines: 2
            width: ListView.view ? ListView.view.width : 0
            enabled: !modules.busy
            onClicked: modules.activateModule(row.modelData.id)

            MaterialIcon {
                // add_circle_outline
                codePoint: 0xE148
                color: Theme.primary
                font.pixelSize: Theme.iconMedium
            }
        }
    }
}
