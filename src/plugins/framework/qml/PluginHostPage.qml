import QtQuick
import QtQuick.Controls
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// The route of one module of a space: the module's page, or "Modul nicht gefunden" for an id the
// catalog does not hold.
Page {
    id: page

    required property string spaceId
    required property string pluginId

    objectName: "pluginHost"
    background: Rectangle {
        color: Theme.background
    }

    PluginHost {
        id: host
        spaceId: page.spaceId
        pluginId: page.pluginId
    }

    Loader {
        id: module
        objectName: "pluginHostModule"
        anchors.fill: parent
        active: host.found
        Component.onCompleted: {
            if (host.found)
                module.setSource(host.source, host.properties);
        }
    }

    Label {
        objectName: "pluginHostMissing"
        anchors.centerIn: parent
        visible: !host.found
        text: I18n.t("Modul nicht gefunden")
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }
}
