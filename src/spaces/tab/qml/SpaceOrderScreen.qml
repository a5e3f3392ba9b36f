import QtQuick
import Vynora.Spaces

// "/space/:spaceId/channel-order/:sectionId": one section's channels in a new order.
OrderList {
    id: screen

    required property string spaceId
    required property string sectionId

    objectName: "spaceOrderScreen"
    controller: OrderScreenController {
        spaceId: screen.spaceId
        sectionId: screen.sectionId
    }
}
